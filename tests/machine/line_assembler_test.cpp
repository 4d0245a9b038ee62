/*
 * Checks Assemble, which encodes one typed line at an address and returns 0 after storing its
 * bytes or -1 after storing none. Memory is filled with a sentinel so that any write, or any
 * missing write, shows. Typed cases pin down number formats, operand ranges, blank placement and
 * wrapping. Two further tests feed back the text produced by DisassembleLine for every opcode,
 * both normalised and as shown, using the m_length, m_asmStem and m_mnemonic tables to know what
 * to expect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

class LineAssemblerTest : public ::testing::Test {
protected:
    // The whole 64K is filled, so bytes outside the checked range are also known to start as EEh.
    void SetUp() override { m->m_memory.FillRange(0x0000, 0xFFFF, kUntouched); }

    // Bytes at address .. address + count - 1, wrapping.
    std::vector<uint8_t> Bytes(uint16_t address, int count) const {
        // Addresses are cast to 16 bits, so a range that runs past FFFFh continues at 0000h.
        std::vector<uint8_t> out;
        for (int i = 0; i < count; ++i) out.push_back(m->m_memory.ReadByte(static_cast<uint16_t>(address + i)));
        return out;
    }

    std::unique_ptr<CMachine> m = std::make_unique<CMachine>();
};

struct LineCase {
    std::string line;
    uint16_t address;
    std::vector<uint8_t> stored;  // empty: rejected
};

// Accepted lines store exactly their bytes and nothing after them; rejected
// lines store nothing at all.
TEST_F(LineAssemblerTest, TypedLines) {
    // Numbers may be decimal, hexadecimal with an h suffix or binary with a b suffix, and they
    // must fit the operand width: 255 fits a byte but 256 and 100h do not. A blank is allowed
    // before a number, as in mvi a, 12h, but not after a register comma or twice after the
    // mnemonic.
    const LineCase cases[] = {
        {"RET", 0x3000, {0xC9}},
        {"ret", 0x3000, {0xC9}},
        {" \t ret \r\n", 0x3000, {0xC9}},
        {"ret ; back to the caller", 0x3000, {0xC9}},
        {"rz", 0x3000, {0xC8}},
        {"rp", 0x3000, {0xF0}},
        {"rpo", 0x3000, {0xE0}},
        {"rpe", 0x3000, {0xE8}},
        {"rz x", 0x3000, {0xC8}},
        {"rst 7", 0x3000, {0xFF}},
        {"rst 8", 0x3000, {}},
        {"rstv", 0x3000, {0xCB}},
        {"rst 10", 0x3000, {0xCF}},
        {"nopxyz", 0x3000, {0x00}},
        {"di", 0x3000, {0xF3}},
        {"d", 0x3000, {}},
        {"", 0x3000, {}},
        {"   ", 0x3000, {}},
        {"jmp", 0x3000, {}},
        {"mvi a,", 0x3000, {}},
        {"jmp 1234h", 0x2000, {0xC3, 0x34, 0x12}},
        {"jmp c000h", 0x3000, {0xC3, 0x00, 0xC0}},
        {"JMP C000H", 0x3000, {0xC3, 0x00, 0xC0}},
        {"mvi a,255", 0x3000, {0x3E, 0xFF}},
        {"mvi a,256", 0x3000, {}},
        {"mvi a,100h", 0x3000, {}},
        {"mvi a,11111111b", 0x3000, {0x3E, 0xFF}},
        {"mvi a, 12h", 0x3000, {0x3E, 0x12}},
        {"mvi a,12x", 0x3000, {}},
        {"lxi sp,0ffffh", 0x3000, {0x31, 0xFF, 0xFF}},
        {"lxi sp,10000h", 0x3000, {}},
        {"lxi sp,65535", 0x3000, {0x31, 0xFF, 0xFF}},
        {"in 20h", 0x3000, {0xDB, 0x20}},
        {"in", 0x3000, {}},
        {"in ", 0x3000, {}},
        {"inr a", 0x3000, {0x3C}},
        {"mov a,b", 0x3000, {0x78}},
        {"mov a, b", 0x3000, {}},
        {"mov  a,b", 0x3000, {}},
        {"out 0", 0x3000, {0xD3, 0x00}},
        {"ldhi 0ffh", 0x3000, {0x28, 0xFF}},
        {"jnx5 2000h", 0x3000, {0xDD, 0x00, 0x20}},
        {"jx5 2000h", 0x3000, {0xFD, 0x00, 0x20}},
        {"pop psw", 0x3000, {0xF1}},
        {"cpi 41h", 0x3000, {0xFE, 0x41}},
        {"cp 41h", 0x3000, {0xF4, 0x41, 0x00}},
        {"xyz", 0x3000, {}},
        // Any accepted line lands in ROM all the same.
        {"call 2000h", 0x0000, {0xCD, 0x00, 0x20}},
        // Negative values from ParseNumber are out of range, not cut to their low bits.
        {"mvi a,0ffffffffh", 0x3000, {}},
        {"lxi h,0ffffffffh", 0x3000, {}},
        {"jmp 80000000h", 0x3000, {}},
        {"mvi a,11111111111111111111111111111111b", 0x3000, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE('"' + c.line + '"');
        // Memory is refilled for each case, so a byte left by an earlier line cannot pass as
        // untouched.
        m->m_memory.FillRange(0x0000, 0xFFFF, kUntouched);
        const int result = m->Assemble(c.line, c.address);
        if (c.stored.empty()) {
            EXPECT_EQ(result, -1);
            // Three bytes cover the longest instruction encoding, so a rejected line must have
            // left the whole span alone.
            EXPECT_EQ(Bytes(c.address, 3), std::vector<uint8_t>(3, kUntouched));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Bytes(c.address, static_cast<int>(c.stored.size())), c.stored);
            // The byte just past the encoding must still be the sentinel, so nothing extra was
            // written.
            EXPECT_EQ(m->m_memory.ReadByte(static_cast<uint16_t>(c.address + c.stored.size())), kUntouched);
        }
    }
}

// Three bytes starting at FFFFh place the opcode at the top of memory and the operand at 0000h and
// 0001h, and nothing lands at 0002h.
TEST_F(LineAssemblerTest, OperandWrapsPastTheTopOfMemory) {
    EXPECT_EQ(m->Assemble("lxi h,1234h", 0xFFFF), 0);
    EXPECT_EQ(m->m_memory.ReadByte(0xFFFF), 0x21);
    EXPECT_EQ(m->m_memory.ReadByte(0x0000), 0x34);
    EXPECT_EQ(m->m_memory.ReadByte(0x0001), 0x12);
    EXPECT_EQ(m->m_memory.ReadByte(0x0002), kUntouched);
}

// Every stem that ends in a blank, typed without it: the conditional returns
// are taken as they are, an instruction that needs a number is refused.
TEST_F(LineAssemblerTest, StemTypedWithoutItsFinalBlank) {
    int returns = 0;
    int refused = 0;
    for (int op = 0; op < 256; ++op) {
        // Only stems that end in a blank are tried; removing that blank gives the bare mnemonic a
        // user might type.
        const std::string& stem = m->m_asmStem[op];
        if (stem.back() != ' ') continue;
        const std::string line = stem.substr(0, stem.size() - 1);
        SCOPED_TRACE('"' + line + '"');
        m->m_memory.FillRange(0x3000, 0x3003, kUntouched);
        const int result = m->Assemble(line, 0x3000);
        // One-byte opcodes are accepted as they are, and the count below shows there are 8 of
        // them. The other 36 need an operand and are refused.
        if (m->m_length[op] == 1) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(m->m_memory.ReadByte(0x3000), op);
            ++returns;
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(m->m_memory.ReadByte(0x3000), kUntouched);
            ++refused;
        }
    }
    EXPECT_EQ(returns, 8);
    EXPECT_EQ(refused, 36);
}

TEST_F(LineAssemblerTest, CallersLineIsNotChanged) {
    std::string line = "  MVI A,12H  ";
    EXPECT_EQ(m->Assemble(line, 0x3000), 0);
    EXPECT_EQ(line, "  MVI A,12H  ");
}

// The first 14 columns of a disassembly line without their trailing blanks.
std::string DisplayText(const CMachine& m, uint8_t op, uint8_t b2, uint8_t b3) {
    std::string text = m.DisassembleLine(op, b2, b3).substr(0, 14);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One blank after the mnemonic, lower case: the form a user types.
std::string TypedForm(const std::string& display) {
    // Only the run of blanks after the mnemonic is reduced to one, and letters become lower case:
    // "MVI   A,34H" turns into "mvi a,34h". DisplayText has removed trailing blanks, so text
    // always follows the blank run.
    std::string typed;
    const std::size_t blank = display.find(' ');
    if (blank == std::string::npos) typed = display;
    else typed = display.substr(0, blank) + " " + display.substr(display.find_first_not_of(' ', blank));
    for (char& c : typed)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return typed;
}

struct Operand {
    uint8_t byte2, byte3;
};

// The pairs cover zero, a single low byte, sign-bit edges, FFFFh and mixed values, so every
// operand width sees its limits.
const Operand kOperands[] = {{0x00, 0x00}, {0x0F, 0x00}, {0x7F, 0x12}, {0x80, 0xC0},
                             {0xFF, 0xFF}, {0x34, 0x12}, {0x00, 0xC0}, {0xBB, 0x0B}};

TEST_F(LineAssemblerTest, EveryOpcodeRoundTripsThroughItsTypedForm) {
    for (int op = 0; op < 256; ++op) {
        const int length = m->m_length[op];
        for (const Operand& o : kOperands) {
            const uint8_t expected[3] = {static_cast<uint8_t>(op), o.byte2, o.byte3};
            // The operand bytes go into the disassembly and come back through Assemble, so the
            // bytes stored must equal the opcode plus its operands.
            const std::string typed = TypedForm(DisplayText(*m, static_cast<uint8_t>(op), o.byte2, o.byte3));
            SCOPED_TRACE('"' + typed + '"');
            m->m_memory.FillRange(0x3000, 0x3003, kUntouched);
            // ASSERT stops the loop at the first line that is refused, so a single failure does
            // not flood the output.
            ASSERT_EQ(m->Assemble(typed, 0x3000), 0);
            // Only length bytes are compared, because operand bytes beyond the instruction's
            // length play no part.
            EXPECT_EQ(Bytes(0x3000, length), std::vector<uint8_t>(expected, expected + length));
            EXPECT_EQ(m->m_memory.ReadByte(static_cast<uint16_t>(0x3000 + length)), kUntouched);
        }
    }
}

// A display text typed back as it stands is accepted only where its blanks
// agree with the stem's one: four-letter mnemonics, a bare number operand, or
// no operand at all.
TEST_F(LineAssemblerTest, DisplayTextsTypedBackUnchanged) {
    int accepted = 0;
    for (int op = 0; op < 256; ++op) {
        const std::string shown = DisplayText(*m, static_cast<uint8_t>(op), 0x34, 0x12);
        const std::string& display = m->m_mnemonic[op];
        const std::size_t blank = display.find(' ');
        const std::string field = blank == std::string::npos ? "" : display.substr(display.find_first_not_of(' ', blank));
        // The checked field is what follows the blanks in m_mnemonic: a lone # or @ is a bare
        // number operand, and a blank at index 4 already stands as a single blank after a
        // four-letter mnemonic.
        const bool expectAccepted = blank == std::string::npos || blank == 4 || field == "#" || field == "@";
        SCOPED_TRACE('"' + shown + '"');
        m->m_memory.FillRange(0x3000, 0x3003, kUntouched);
        const int result = m->Assemble(shown, 0x3000);
        EXPECT_EQ(result, expectAccepted ? 0 : -1);
        if (result == 0) {
            EXPECT_EQ(m->m_memory.ReadByte(0x3000), op);
            ++accepted;
        } else {
            EXPECT_EQ(m->m_memory.ReadByte(0x3000), kUntouched);
        }
    }
    // More than 60 opcodes must be accepted, which guards against the expectation being met with
    // almost no acceptances.
    EXPECT_GT(accepted, 60);
}

}  // namespace
