/*
 * Derives the machine's three per-opcode text tables from one list of display texts: the
 * instruction length from the operand markers, the display text as it stands, and the assembler
 * stem through StemOf. The constructor calls BuildTextTables; the stems are made from m_mnemonic,
 * so they are built after it.
 */
#include <cstddef>
#include <string>

#include "machine/machine.h"

namespace {

// Display text of every opcode: mnemonic in a five-character field, then the
// operand field; "#" stands for a 16-bit operand, "@" for an 8-bit one.
const char* const kDisplayTexts[256] = {
    // 0x00
    "nop", "lxi  B,#", "stax B", "inx  B", "inr  B", "dcr  B", "mvi  B,@", "rlc",
    "dsub", "dad  B", "ldax B", "dcx  B", "inr  C", "dcr  C", "mvi  C,@", "rrc",
    // 0x10
    "arhl", "lxi  D,#", "stax D", "inx  D", "inr  D", "dcr  D", "mvi  D,@", "ral",
    "rdel", "dad  D", "ldax D", "dcx  D", "inr  E", "dcr  E", "mvi  E,@", "rar",
    // 0x20
    "rim", "lxi  H,#", "shld #", "inx  H", "inr  H", "dcr  H", "mvi  H,@", "daa",
    "ldhi @", "dad  H", "lhld #", "dcx  H", "inr  L", "dcr  L", "mvi  L,@", "cma",
    // 0x30
    "sim", "lxi  SP,#", "sta  #", "inx  SP", "inr  M", "dcr  M", "mvi  M,@", "stc",
    "ldsi @", "dad  SP", "lda  #", "dcx  SP", "inr  A", "dcr  A", "mvi  A,@", "cmc",
    // 0x40
    "mov  B,B", "mov  B,C", "mov  B,D", "mov  B,E", "mov  B,H", "mov  B,L", "mov  B,M", "mov  B,A",
    "mov  C,B", "mov  C,C", "mov  C,D", "mov  C,E", "mov  C,H", "mov  C,L", "mov  C,M", "mov  C,A",
    // 0x50
    "mov  D,B", "mov  D,C", "mov  D,D", "mov  D,E", "mov  D,H", "mov  D,L", "mov  D,M", "mov  D,A",
    "mov  E,B", "mov  E,C", "mov  E,D", "mov  E,E", "mov  E,H", "mov  E,L", "mov  E,M", "mov  E,A",
    // 0x60
    "mov  H,B", "mov  H,C", "mov  H,D", "mov  H,E", "mov  H,H", "mov  H,L", "mov  H,M", "mov  H,A",
    "mov  L,B", "mov  L,C", "mov  L,D", "mov  L,E", "mov  L,H", "mov  L,L", "mov  L,M", "mov  L,A",
    // 0x70
    "mov  M,B", "mov  M,C", "mov  M,D", "mov  M,E", "mov  M,H", "mov  M,L", "hlt", "mov  M,A",
    "mov  A,B", "mov  A,C", "mov  A,D", "mov  A,E", "mov  A,H", "mov  A,L", "mov  A,M", "mov  A,A",
    // 0x80
    "add  B", "add  C", "add  D", "add  E", "add  H", "add  L", "add  M", "add  A",
    "adc  B", "adc  C", "adc  D", "adc  E", "adc  H", "adc  L", "adc  M", "adc  A",
    // 0x90
    "sub  B", "sub  C", "sub  D", "sub  E", "sub  H", "sub  L", "sub  M", "sub  A",
    "sbb  B", "sbb  C", "sbb  D", "sbb  E", "sbb  H", "sbb  L", "sbb  M", "sbb  A",
    // 0xA0
    "ana  B", "ana  C", "ana  D", "ana  E", "ana  H", "ana  L", "ana  M", "ana  A",
    "xra  B", "xra  C", "xra  D", "xra  E", "xra  H", "xra  L", "xra  M", "xra  A",
    // 0xB0
    "ora  B", "ora  C", "ora  D", "ora  E", "ora  H", "ora  L", "ora  M", "ora  A",
    "cmp  B", "cmp  C", "cmp  D", "cmp  E", "cmp  H", "cmp  L", "cmp  M", "cmp  A",
    // 0xC0
    "rnz", "pop  B", "jnz  #", "jmp  #", "cnz  #", "push B", "adi  @", "rst  0",
    "rz", "ret", "jz   #", "rstv", "cz   #", "call #", "aci  @", "rst  1",
    // 0xD0
    "rnc", "pop  D", "jnc  #", "out  @", "cnc  #", "push D", "sui  @", "rst  2",
    "rc", "shlx", "jc   #", "in   @", "cc   #", "jnx5 #", "sbi  @", "rst  3",
    // 0xE0
    "rpo", "pop  H", "jpo  #", "xthl", "cpo  #", "push H", "ani  @", "rst  4",
    "rpe", "pchl", "jpe  #", "xchg", "cpe  #", "lhlx", "xri  @", "rst  5",
    // 0xF0
    "rp", "pop  PSW", "jp   #", "di", "cp   #", "push PSW", "ori  @", "rst  6",
    "rm", "sphl", "jm   #", "ei", "cm   #", "jx5  #", "cpi  @", "rst  7",
};

// ASCII letters only; anything else passes unchanged.
std::string ToLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Lower case, one blank between mnemonic and operand field, markers dropped.
// The conditional returns keep a final blank so that "rp " stays apart from
// "rpe " and "rpo " when the assembler matches by prefix.
std::string StemOf(const std::string& display, int opcode) {
    // The first blank ends the mnemonic; texts without one are mnemonic-only instructions.
    const std::size_t blank = display.find(' ');
    if (blank == std::string::npos) {
        // Matches 0xC0 and 0xC8 through 0xF8 in steps of 8, the eight Rcc opcodes: "rp" at 0xF0
        // becomes "rp ", while "ret" (0xC9) does not match.
        const bool conditionalReturn = (opcode & 0xC7) == 0xC0;
        // No ToLower here: every display text without a blank is already lower case.
        return conditionalReturn ? display + " " : display;
    }
    // Skips the rest of the five-character field: "lxi  SP,#" gives operand "SP,#".
    std::string operand = display.substr(display.find_first_not_of(' ', blank));
    std::string stem = display.substr(0, blank) + " ";
    // Markers dropped, so "lxi  SP,#" leaves "lxi SP," before lower-casing.
    for (char c : operand)
        if (c != '#' && c != '@') stem += c;
    // "mvi  B,@" ends as "mvi b," and "rst  0" as "rst 0".
    return ToLower(stem);
}

}  // namespace

// Only the text decides each length, undocumented opcodes included: "ldhi @" at 0x28 gets 2.
void CMachine::BuildTextTables() {
    for (int op = 0; op < 256; ++op) m_length[op] = 1;
    for (int op = 0; op < 256; ++op) {
        const std::string text = kDisplayTexts[op];
        // "lxi  B,#" gives 3 bytes, "mvi  B,@" 2, and "nop", with no marker, keeps 1.
        if (text.find('#') != std::string::npos) m_length[op] = 3;
        else if (text.find('@') != std::string::npos) m_length[op] = 2;
    }
    // Copied unchanged, markers and field blanks included.
    for (int op = 0; op < 256; ++op) m_mnemonic[op] = kDisplayTexts[op];
    // Stems read m_mnemonic, so this loop must follow the copy above.
    for (int op = 0; op < 256; ++op) m_asmStem[op] = StemOf(m_mnemonic[op], op);
}
