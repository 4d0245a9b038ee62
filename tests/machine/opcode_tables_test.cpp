/*
 * Checks the three 256-entry tables a CMachine builds: m_mnemonic, the display text; m_asmStem,
 * the text the assembler matches; and m_length, the instruction size in bytes. The tests cover
 * distinct entries and prefix-free stems, counts per length, the column layout of each display
 * text, a list of named entries and the 8085's regular encoding families. The last test runs every
 * opcode that can fall through on an all-RAM machine and requires Step to advance PC by m_length,
 * with FallThroughFlags choosing flags that keep branches untaken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "machine/machine.h"

namespace {

class OpcodeTablesTest : public ::testing::Test {
protected:
    // Each test gets a fresh machine, and only its tables are read.
    std::unique_ptr<CMachine> m = std::make_unique<CMachine>();
};

TEST_F(OpcodeTablesTest, TextsAndStemsAreDistinctAndStemsArePrefixFree) {
    // A set drops duplicates, so a size of 256 from 256 entries proves that no two opcodes share a
    // text or a stem.
    std::set<std::string> texts(std::begin(m->m_mnemonic), std::end(m->m_mnemonic));
    std::set<std::string> stems(std::begin(m->m_asmStem), std::end(m->m_asmStem));
    EXPECT_EQ(texts.size(), 256u);
    EXPECT_EQ(stems.size(), 256u);
    // The assembler's last-match-wins rule relies on at most one stem matching.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            if (a == b) continue;
            // rfind(x, 0) is 0 only when b's stem begins with a's. With both orders visited, every
            // pair is checked, 256*255 checks in all.
            EXPECT_NE(m->m_asmStem[b].rfind(m->m_asmStem[a], 0), 0u)
                << '"' << m->m_asmStem[a] << "\" begins \"" << m->m_asmStem[b] << '"';
        }
    }
}

TEST_F(OpcodeTablesTest, CountsByLengthAndFinalBlank) {
    int byLength[4] = {};
    int blankEnded = 0;
    for (int op = 0; op < 256; ++op) {
        // The ASSERTs stop the test before an out-of-range length is used as an index into
        // byLength.
        ASSERT_GE(m->m_length[op], 1);
        ASSERT_LE(m->m_length[op], 3);
        ++byLength[m->m_length[op]];
        // A trailing blank belongs to the stem, as in "jmp " and also in the conditional returns
        // such as "rz ".
        if (m->m_asmStem[op].back() == ' ') ++blankEnded;
    }
    // The table has 28 three-byte, 20 two-byte and 208 one-byte opcodes, 256 in all.
    EXPECT_EQ(byLength[3], 28);
    EXPECT_EQ(byLength[2], 20);
    EXPECT_EQ(byLength[1], 208);
    EXPECT_EQ(blankEnded, 44);
}

// The shape every display text must have: a 2-4 letter lower-case mnemonic,
// alone or padded to five columns before an operand field of upper-case
// registers, an RST digit or one marker, and a marker exactly where the
// length says.
TEST_F(OpcodeTablesTest, DisplayTextShape) {
    std::size_t longest = 0;
    for (int op = 0; op < 256; ++op) {
        const std::string& t = m->m_mnemonic[op];
        SCOPED_TRACE(t);
        longest = std::max(longest, t.size());
        EXPECT_GE(t.size(), 2u);
        EXPECT_LE(t.size(), 9u);
        // The mnemonic is the text up to the first blank, or the whole text when there is none,
        // since substr with npos takes the rest.
        const std::size_t blank = t.find(' ');
        const std::string mnemonic = t.substr(0, blank);
        EXPECT_GE(mnemonic.size(), 2u);
        EXPECT_LE(mnemonic.size(), 4u);
        for (char c : mnemonic) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        if (blank != std::string::npos) {
            // The operand field starts at column 5: the four-letter push is followed by one blank
            // and the three-letter jmp by two.
            EXPECT_EQ(t.find_first_not_of(' ', blank), 5u);
            for (char c : t.substr(5))
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '7') || c == ',' ||
                            c == '#' || c == '@');
        }
        // A # marks a 16-bit operand and @ an 8-bit one, so the marker fixes the length: "lxi
        // SP,#" is 3 bytes, "mvi  M,@" is 2 and "mov  A,M" is 1.
        const int expected = t.find('#') != std::string::npos   ? 3
                             : t.find('@') != std::string::npos ? 2
                                                                : 1;
        EXPECT_EQ(m->m_length[op], expected);
    }
    // The longest text, at nine characters, is "lxi  SP,#", which is also checked by name.
    EXPECT_EQ(longest, 9u);
    EXPECT_EQ(m->m_mnemonic[0x31], "lxi  SP,#");
}

TEST_F(OpcodeTablesTest, NotableEntries) {
    struct Entry {
        int opcode;
        const char* text;
        const char* stem;
        int length;
    };
    // Each row pins text, stem and length together, so a change to one column of the tables shows
    // here.
    const Entry entries[] = {
        {0x00, "nop", "nop", 1},          {0x01, "lxi  B,#", "lxi b,", 3},
        {0x02, "stax B", "stax b", 1},    {0x36, "mvi  M,@", "mvi m,", 2},
        {0x7E, "mov  A,M", "mov a,m", 1}, {0x39, "dad  SP", "dad sp", 1},
        {0x76, "hlt", "hlt", 1},          {0xC8, "rz", "rz ", 1},
        {0xC9, "ret", "ret", 1},          {0xC0, "rnz", "rnz ", 1},
        {0xD0, "rnc", "rnc ", 1},         {0xD8, "rc", "rc ", 1},
        {0xE0, "rpo", "rpo ", 1},         {0xE8, "rpe", "rpe ", 1},
        {0xF0, "rp", "rp ", 1},           {0xF8, "rm", "rm ", 1},
        {0xCB, "rstv", "rstv", 1},        {0xDD, "jnx5 #", "jnx5 ", 3},
        {0xFD, "jx5  #", "jx5 ", 3},      {0x28, "ldhi @", "ldhi ", 2},
        {0x38, "ldsi @", "ldsi ", 2},     {0x31, "lxi  SP,#", "lxi sp,", 3},
        {0xF1, "pop  PSW", "pop psw", 1}, {0xF5, "push PSW", "push psw", 1},
        {0xC3, "jmp  #", "jmp ", 3},      {0xD3, "out  @", "out ", 2},
        {0xDB, "in   @", "in ", 2},       {0xC7, "rst  0", "rst 0", 1},
        {0xFF, "rst  7", "rst 7", 1},     {0x08, "dsub", "dsub", 1},
        {0x10, "arhl", "arhl", 1},        {0x18, "rdel", "rdel", 1},
        {0xD9, "shlx", "shlx", 1},        {0xED, "lhlx", "lhlx", 1},
        {0x32, "sta  #", "sta ", 3},      {0x3A, "lda  #", "lda ", 3},
        {0xF3, "di", "di", 1},            {0xFB, "ei", "ei", 1},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.opcode);
        EXPECT_EQ(m->m_mnemonic[e.opcode], e.text);
        EXPECT_EQ(m->m_asmStem[e.opcode], e.stem);
        EXPECT_EQ(m->m_length[e.opcode], e.length);
    }
    // Opcodes 40h to 7Fh are all MOV except 76h, which is HLT.
    for (int op = 0x40; op < 0x80; ++op) {
        if (op == 0x76) continue;
        EXPECT_EQ(m->m_mnemonic[op].substr(0, 5), "mov  ") << op;
    }
}

// The regular families rebuilt from the 8085's encoding (register in bits
// 5-3 and 2-0, pair in bits 5-4, condition in bits 5-3), so that two texts
// swapped within a family show; the checks above only see shape and counts.
TEST_F(OpcodeTablesTest, RegularFamiliesFollowTheEncoding) {
    // These are lookup tables in encoding order: reg is indexed by a 3-bit field, with 6 as M;
    // pair by the 2-bit field, with 3 as SP, or PSW for push and pop; and alu by bits 5-3 of the
    // 80h-BFh block.
    const char* const reg[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
    const char* const pair[4] = {"B", "D", "H", "SP"};
    const char* const pushPair[4] = {"B", "D", "H", "PSW"};
    const char* const alu[8] = {"add  ", "adc  ", "sub  ", "sbb  ", "ana  ", "xra  ", "ora  ", "cmp  "};
    const char* const cond[8] = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
    // Pads a mnemonic to the operand column at 5; the mnemonic must be at most five characters or
    // the size subtraction wraps.
    const auto padded = [](const std::string& mnemonic) {
        return mnemonic + std::string(5 - mnemonic.size(), ' ');
    };
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        // r << 3 puts the register in bits 5-3: for r = 7 (A), 04h | 38h is 3Ch, "inr  A".
        EXPECT_EQ(m->m_mnemonic[0x04 | r << 3], std::string("inr  ") + reg[r]);
        EXPECT_EQ(m->m_mnemonic[0x05 | r << 3], std::string("dcr  ") + reg[r]);
        EXPECT_EQ(m->m_mnemonic[0x06 | r << 3], std::string("mvi  ") + reg[r] + ",@");
        EXPECT_EQ(m->m_mnemonic[0xC7 | r << 3], "rst  " + std::to_string(r));
        // Conditional returns have no padding and no operand, while conditional jumps and calls
        // are padded to column 5 and end in #.
        EXPECT_EQ(m->m_mnemonic[0xC0 | r << 3], std::string("r") + cond[r]);
        EXPECT_EQ(m->m_mnemonic[0xC2 | r << 3], padded(std::string("j") + cond[r]) + "#");
        EXPECT_EQ(m->m_mnemonic[0xC4 | r << 3], padded(std::string("c") + cond[r]) + "#");
        for (int s = 0; s < 8; ++s) {
            if (r == 6 && s == 6) continue;  // HLT
            // The destination goes in bits 5-3 and the source in bits 2-0: 40h | 7<<3 | 0 is 78h,
            // "mov  A,B".
            EXPECT_EQ(m->m_mnemonic[0x40 | r << 3 | s], std::string("mov  ") + reg[r] + "," + reg[s]);
            EXPECT_EQ(m->m_mnemonic[0x80 | r << 3 | s], std::string(alu[r]) + reg[s]);
        }
    }
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(m->m_mnemonic[0x01 | p << 4], std::string("lxi  ") + pair[p] + ",#");
        EXPECT_EQ(m->m_mnemonic[0x03 | p << 4], std::string("inx  ") + pair[p]);
        EXPECT_EQ(m->m_mnemonic[0x09 | p << 4], std::string("dad  ") + pair[p]);
        EXPECT_EQ(m->m_mnemonic[0x0B | p << 4], std::string("dcx  ") + pair[p]);
        // The three-letter pop is padded to column 5, while push needs only its single blank.
        EXPECT_EQ(m->m_mnemonic[0xC1 | p << 4], padded("pop") + pushPair[p]);
        EXPECT_EQ(m->m_mnemonic[0xC5 | p << 4], std::string("push ") + pushPair[p]);
    }
}

// Sets the flags so that opcode's branch, if it has one, is not taken.
bool FallThroughFlags(int op, uint8_t* flags) {
    // Masking with C7h clears the condition bits 5-3 and leaves the family: C0h conditional
    // return, C2h conditional jump, C4h conditional call, C7h RST.
    const int kind = op & 0xC7;
    if (kind == 0xC0 || kind == 0xC2 || kind == 0xC4) {  // Rcc, Jcc, Ccc
        // Indexed by the condition in bits 5-3, each entry is a flag byte that makes that
        // condition false: index 2, NC, fails with CY set.
        static const uint8_t kFailing[8] = {
            FLAG_Z,  // NZ fails on Z
            0,       // Z fails on NZ
            FLAG_CY, 0, FLAG_P, 0, FLAG_S, 0,
        };
        *flags = kFailing[(op >> 3) & 7];
        return true;
    }
    switch (op) {
        // Returning false drops the opcode from the length check.
        case 0xC3: case 0xCD: case 0xC9: case 0xE9: case 0x76:  // JMP CALL RET PCHL HLT
            return false;
        case 0xCB: *flags = 0; return true;        // RSTV with V clear
        case 0xDD: *flags = FLAG_X5; return true;  // JNX5 with X5 set
        case 0xFD: *flags = 0; return true;        // JX5 with X5 clear
        default: break;
    }
    // The eight RST opcodes always jump to their vector, so they are left out as well.
    if (kind == 0xC7) return false;  // RST n
    *flags = 0;
    return true;
}

// The disassembler and the CPU view step by m_length; execution must agree.
TEST(OpcodeLengthTest, AgreesWithExecution) {
    int checked = 0;
    for (int op = 0; op < 256; ++op) {
        uint8_t flags = 0;
        if (!FallThroughFlags(op, &flags)) continue;
        // A fresh all-RAM machine is built per opcode, so stores by the instruction land and no
        // state carries over from the previous opcode.
        CMachine m(0);
        const uint16_t at = 0x4000;
        m.m_memory.PokeByte(at, static_cast<uint8_t>(op));
        // The operand bytes 34h and 12h form the 16-bit operand 1234h, and SP and HL point into
        // RAM away from the code at 4000h.
        m.m_memory.PokeByte(at + 1, 0x34);
        m.m_memory.PokeByte(at + 2, 0x12);
        m.m_PC = at;
        m.m_SP = 0x8000;
        m.m_HL = 0x6000;
        m.m_F = flags;
        m.Step();
        // After one Step, PC must be the start plus the table's length, for example 4003h for a
        // three-byte lxi.
        EXPECT_EQ(m.m_PC, at + m.m_length[op]) << "opcode " << op << " " << m.m_mnemonic[op];
        ++checked;
    }
    EXPECT_EQ(checked, 256 - 13);  // JMP CALL RET PCHL HLT and the eight RST n fall out
}

}  // namespace
