/*
 * Checks the text views CMachine builds: a disassembly line for one instruction under the live
 * flags, the dump rows GetMemoryLine and GetMemoryBytes, the stack word line, and FormatDecimal. A
 * disassembly line is 32 characters: the instruction text padded to 14, a blank, a nine-character
 * note, a blank, and the cycle figure right-aligned in 7. Conditional returns, jumps and calls get
 * "   (Jump)" or "(No Jump)" from the current m_F, with the matching taken or untaken cycle count.
 * Each test sets m_F or pokes memory directly and compares whole strings. Every memory view wraps
 * from FFFFh to 0000h.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/machine.h"

namespace {

class DisassemblyTest : public ::testing::Test {
protected:
    // Made anew for each test, so flags and memory set in one test never carry into another.
    std::unique_ptr<CMachine> m = std::make_unique<CMachine>();
};

// Text padded to 14, blank, note (9), blank, figure right-aligned in 7.
std::string Line(const std::string& text, const std::string& note, const std::string& figure) {
    // For example Line("rnz", kNoJump, "6") is "rnz" plus 11 blanks, a blank, "(No Jump)", a
    // blank, six blanks and "6": 14 + 1 + 9 + 1 + 7 = 32; text must be at most 14 characters and
    // figure at most 7.
    return text + std::string(14 - text.size(), ' ') + " " + note + " " +
           std::string(7 - figure.size(), ' ') + figure;
}

// Nine blanks, the width of the two branch notes, so the figure column stays in place.
const std::string kNoNote = "         ";
const std::string kJump = "   (Jump)";
const std::string kNoJump = "(No Jump)";

// jnz is taken with Z clear (10 cycles) and not with Z set (7); rz takes 12 or 6 and cc 18 or 9,
// while unconditional opcodes and DDh and FDh show no note under any flags.
TEST_F(DisassemblyTest, Lines) {
    struct Case {
        uint8_t opcode, byte2, byte3, flags;
        std::string expected;
    };
    const Case cases[] = {
        {0xC2, 0x34, 0x12, 0x00, Line("jnz  1234h", kJump, "10")},
        {0xC2, 0x34, 0x12, FLAG_Z, Line("jnz  1234h", kNoJump, "7")},
        {0xC0, 0x00, 0x00, FLAG_Z, Line("rnz", kNoJump, "6")},
        {0x76, 0x00, 0x00, 0x00, Line("hlt", kNoNote, "5")},
        {0x3E, 0x0F, 0xAA, 0x00, Line("mvi  A,0Fh", kNoNote, "7")},
        {0xCD, 0x00, 0xC0, 0x00, Line("call C000h", kNoNote, "18")},
        {0x31, 0xFF, 0xFF, 0x00, Line("lxi  SP,FFFFh", kNoNote, "10")},
        {0x00, 0x12, 0x34, 0xFF, Line("nop", kNoNote, "4")},
        {0xDD, 0x00, 0x20, 0x00, Line("jnx5 2000h", kNoNote, "7")},
        {0xDD, 0x00, 0x20, 0xFF, Line("jnx5 2000h", kNoNote, "7")},
        {0xFD, 0x00, 0x20, 0xFF, Line("jx5  2000h", kNoNote, "7")},
        {0xCB, 0x00, 0x00, 0xFF, Line("rstv", kNoNote, "6")},
        {0xC8, 0x00, 0x00, FLAG_Z, Line("rz", kJump, "12")},
        {0xC8, 0x00, 0x00, 0x00, Line("rz", kNoJump, "6")},
        {0xDC, 0xCD, 0xAB, FLAG_CY, Line("cc   ABCDh", kJump, "18")},
        {0xDC, 0xCD, 0xAB, 0x00, Line("cc   ABCDh", kNoJump, "9")},
        {0xC3, 0x00, 0x00, 0x00, Line("jmp  0000h", kNoNote, "10")},
        {0xC9, 0x00, 0x00, 0x00, Line("ret", kNoNote, "10")},
        {0xFF, 0x00, 0x00, 0x00, Line("rst  7", kNoNote, "12")},
        {0xDB, 0x20, 0x00, 0x00, Line("in   20h", kNoNote, "10")},
        {0x28, 0xFF, 0x00, 0x00, Line("ldhi FFh", kNoNote, "10")},
        {0xE3, 0x00, 0x00, 0x00, Line("xthl", kNoNote, "16")},
    };
    for (const Case& c : cases) {
        // Only the flags come from the machine; the instruction bytes are passed in, so memory
        // plays no part.
        m->m_F = c.flags;
        EXPECT_EQ(m->DisassembleLine(c.opcode, c.byte2, c.byte3), c.expected)
            << "opcode " << int(c.opcode) << " flags " << int(c.flags);
    }
}

// Each of the eight conditions, for returns, jumps and calls, judged on the
// live flags; every other flag is set to the opposite of the tested one so a
// wrong flag shows.
TEST_F(DisassemblyTest, BranchNoteFollowsTheLiveFlags) {
    struct Condition {
        uint8_t flag;
        bool holdsWhenSet;
    };
    const Condition conditions[8] = {
        {FLAG_Z, false}, {FLAG_Z, true}, {FLAG_CY, false}, {FLAG_CY, true},
        {FLAG_P, false}, {FLAG_P, true}, {FLAG_S, false},  {FLAG_S, true},
    };
    const uint8_t families[3] = {0xC0, 0xC2, 0xC4};
    const char* taken[3] = {"12", "10", "18"};
    const char* untaken[3] = {"6", "7", "9"};
    for (int f = 0; f < 3; ++f) {
        for (int cc = 0; cc < 8; ++cc) {
            // A family's base opcode with the condition code in bits 3-5: C2h with cc = 1 gives
            // CAh; C0h are returns, C2h jumps and C4h calls.
            const uint8_t op = static_cast<uint8_t>(families[f] | (cc << 3));
            for (bool set : {false, true}) {
                // Either only the tested flag is set or every bit but it, so reading any other
                // flag would flip the outcome.
                const uint8_t others = static_cast<uint8_t>(0xFF & ~conditions[cc].flag);
                m->m_F = set ? static_cast<uint8_t>(conditions[cc].flag) : others;
                const std::string line = m->DisassembleLine(op, 0, 0);
                // For cc = 0 (Z, holds when clear) with Z set, holds is false: the note must be
                // "(No Jump)" and the figure the untaken one.
                const bool holds = set == conditions[cc].holdsWhenSet;
                const std::string figure = holds ? taken[f] : untaken[f];
                // Column 15 starts the note after 14 characters of text and a blank; column 25
                // starts the 7-wide figure.
                EXPECT_EQ(line.substr(15, 9), holds ? kJump : kNoJump) << "opcode " << int(op);
                EXPECT_EQ(line.substr(25), std::string(7 - figure.size(), ' ') + figure)
                    << "opcode " << int(op);
            }
        }
    }
}

// Every opcode under all-clear and all-set flags gives 32 characters with blanks at columns 14 and
// 24, a figure that is never empty, and no '#' or '@'.
TEST_F(DisassemblyTest, EveryOpcodeGivesThirtyTwoCharactersUnderBothFlagStates) {
    for (int op = 0; op < 256; ++op) {
        for (uint8_t flags : {uint8_t{0x00}, uint8_t{0xFF}}) {
            m->m_F = flags;
            const std::string line = m->DisassembleLine(static_cast<uint8_t>(op), 0xFF, 0xFF);
            ASSERT_EQ(line.size(), 32u) << "opcode " << op;
            EXPECT_EQ(line[14], ' ') << line;
            EXPECT_EQ(line[24], ' ') << line;
            EXPECT_NE(line.back(), ' ') << line;
            EXPECT_EQ(line.find_first_of("#@"), std::string::npos) << line;
        }
    }
}

// A row is four hex digits of address, a blank, 16 bytes as 32 hex digits, a blank and 16
// characters: 4 + 1 + 32 + 1 + 16 = 54; bytes 20h to 7Fh show as themselves, so 7Fh stays while
// 00h, 80h, 1Fh and FFh become dots.
TEST_F(DisassemblyTest, MemoryLine) {
    const uint8_t bytes[] = {0x41, 0x00, 0x7F, 0x80, 0x20, 0x1F, 0xFF, 0x7E};
    for (int i = 0; i < 8; ++i) m->m_memory.PokeByte(static_cast<uint16_t>(i), bytes[i]);
    const std::string line = m->GetMemoryLine(0x0000);
    const std::string chars = std::string("A.") + '\x7F' + ". ..~";
    EXPECT_EQ(line, "0000 41007F80201FFF7E0000000000000000 " + chars + "........");
    EXPECT_EQ(line.size(), 54u);

    // The row wraps from 0xFFFF to 0x0000.
    m->m_memory.PokeByte(0xFFFF, 0x5A);
    // From FFF8h the row ends at FFFFh (5Ah, 'Z') and carries on at 0000h with the first eight
    // bytes.
    EXPECT_EQ(m->GetMemoryLine(0xFFF8), "FFF8 000000000000005A41007F80201FFF7E .......Z" + chars);
}

// Seventeen bytes with no address: 34 hex digits, a blank and 17 characters make 52; from FFF0h
// the seventeenth byte comes from 0000h (21h, '!').
TEST_F(DisassemblyTest, MemoryBytesHoldSeventeenBytesAndWrap) {
    for (int k = 0; k < 16; ++k) m->m_memory.PokeByte(static_cast<uint16_t>(0xFFF0 + k), static_cast<uint8_t>(0x30 + k));
    m->m_memory.PokeByte(0x0000, 0x21);
    const std::string line = m->GetMemoryBytes(0xFFF0);
    ASSERT_EQ(line.size(), 52u);
    EXPECT_EQ(line, "303132333435363738393A3B3C3D3E3F21 0123456789:;<=>?!");
    for (int k = 0; k < 17; ++k) {
        const uint8_t b = m->m_memory.ReadByte(static_cast<uint16_t>(0xFFF0 + k));
        static const char hex[] = "0123456789ABCDEF";
        EXPECT_EQ(line[2 * k], hex[b >> 4]);
        EXPECT_EQ(line[2 * k + 1], hex[b & 15]);
        EXPECT_EQ(line[35 + k], static_cast<char>(b));
    }

    // Outside 0x20-0x7F the character part shows a dot, as in the dump row.
    const uint8_t edges[] = {0x1F, 0x20, 0x7F, 0x80, 0x00, 0xFF};
    for (int k = 0; k < 6; ++k) m->m_memory.PokeByte(static_cast<uint16_t>(0x4000 + k), edges[k]);
    // Column 34 is the blank before the characters; 1Fh gives a dot, 20h a blank and 7Fh itself,
    // then 80h, 00h and FFh give dots.
    EXPECT_EQ(m->GetMemoryBytes(0x4000).substr(34, 7), std::string(" . ") + '\x7F' + "...");
}

// The word is read low byte first from the address and high byte from the next one, so at FFFFh
// the high byte comes from 0000h and shows as 1234.
TEST_F(DisassemblyTest, StackLine) {
    m->m_memory.PokeByte(0xFFFF, 0x34);
    m->m_memory.PokeByte(0x0000, 0x12);
    EXPECT_EQ(m->GetStackLine(0xFFFF), "STACK:FFFF 1234");
    m->m_memory.PokeByte(0x2000, 0xCD);
    m->m_memory.PokeByte(0x2001, 0xAB);
    EXPECT_EQ(m->GetStackLine(0x2000), "STACK:2000 ABCD");
}

// Only the low 8 bits are shown: 256 gives 0, -1 gives 255, and 1234h gives 34h, which is 52.
TEST(FormatDecimalTest, LowByteInDecimal) {
    EXPECT_EQ(CMachine::FormatDecimal(256), "0");
    EXPECT_EQ(CMachine::FormatDecimal(18), "18");
    EXPECT_EQ(CMachine::FormatDecimal(0), "0");
    EXPECT_EQ(CMachine::FormatDecimal(255), "255");
    EXPECT_EQ(CMachine::FormatDecimal(-1), "255");
    EXPECT_EQ(CMachine::FormatDecimal(0x1234), "52");
}

}  // namespace
