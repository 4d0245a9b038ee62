// The T-state table against Intel's published 8085 figures (written out here
// as the data sheet lists them, "not taken/taken" for the conditional
// instructions), the condition masks the disassembly reads, and what Execute
// actually charges for every opcode, taken and not taken.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

// Opcode rows 0x00-0xFF. The undocumented opcodes carry this machine's
// figures: DSUB 10, ARHL 7, RDEL 10, LDHI 10, LDSI 10, RSTV 6, SHLX 10,
// LHLX 10, JNX5 7, JX5 7.
const char* const kIntelFigures[16] = {
    /* 0x00 */ "4 10 7 6 4 4 7 4    10 10 7 6 4 4 7 4",
    /* 0x10 */ "7 10 7 6 4 4 7 4    10 10 7 6 4 4 7 4",
    /* 0x20 */ "4 10 16 6 4 4 7 4   10 10 16 6 4 4 7 4",
    /* 0x30 */ "4 10 13 6 10 10 10 4 10 10 13 6 4 4 7 4",
    /* 0x40 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0x50 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0x60 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0x70 */ "7 7 7 7 7 7 5 7     4 4 4 4 4 4 7 4",
    /* 0x80 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0x90 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0xA0 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0xB0 */ "4 4 4 4 4 4 7 4     4 4 4 4 4 4 7 4",
    /* 0xC0 */ "6/12 10 7/10 10 9/18 12 7 12   6/12 10 7/10 6 9/18 18 7 12",
    /* 0xD0 */ "6/12 10 7/10 10 9/18 12 7 12   6/12 10 7/10 10 9/18 7 7 12",
    /* 0xE0 */ "6/12 10 7/10 16 9/18 12 7 12   6/12 6 7/10 4 9/18 10 7 12",
    /* 0xF0 */ "6/12 10 7/10 4 9/18 12 7 12    6/12 6 7/10 4 9/18 7 7 12",
};

struct Figure {
    int notTaken = 0;
    int taken = 0;  // 0: unconditional
};

struct FigureTable {
    Figure figure[256];
};

FigureTable ParseFigures() {
    FigureTable table;
    for (int row = 0; row < 16; ++row) {
        std::istringstream in(kIntelFigures[row]);
        std::string item;
        for (int col = 0; col < 16; ++col) {
            in >> item;
            Figure& f = table.figure[row * 16 + col];
            const std::size_t slash = item.find('/');
            f.notTaken = std::stoi(item.substr(0, slash));
            if (slash != std::string::npos) f.taken = std::stoi(item.substr(slash + 1));
        }
    }
    return table;
}

bool IsConditional(int op) {
    const int low = op & 0xC7;
    return op >= 0xC0 && (low == 0xC0 || low == 0xC2 || low == 0xC4);
}

// Condition field NZ Z NC C PO PE P M, as the flag that decides it and the
// value that makes it hold.
bool ConditionHolds(int cc, uint8_t f) {
    const uint8_t flags[8] = {FLAG_Z, FLAG_Z, FLAG_CY, FLAG_CY, FLAG_P, FLAG_P, FLAG_S, FLAG_S};
    return ((f & flags[cc]) != 0) == ((cc & 1) != 0);
}

TEST(TimingTable, MatchesIntelFiguresAndConditionMasks) {
    ResetDeviceTables();
    const FigureTable intel = ParseFigures();
    const uint8_t masks[8] = {COND_NZ, COND_Z, COND_NC, COND_C, COND_PO, COND_PE, COND_P, COND_M};
    CMachine machine;
    int conditionalWords = 0;
    for (int op = 0; op < 256; ++op) {
        const TimingWord word = machine.m_timing[op];
        const Figure f = intel.figure[op];
        EXPECT_EQ(word & 0xFF, static_cast<TimingWord>(f.notTaken)) << "opcode " << op;
        EXPECT_EQ((word >> 8) & 0xFF, static_cast<TimingWord>(f.taken)) << "opcode " << op;
        EXPECT_EQ(word >> 24, 0u) << "opcode " << op;
        if (IsConditional(op)) {
            ++conditionalWords;
            EXPECT_EQ((word >> 16) & 0xFF, masks[(op >> 3) & 7]) << "opcode " << op;
        } else {
            EXPECT_LE(word, 255u) << "unconditional opcode " << op;
        }
    }
    EXPECT_EQ(conditionalWords, 24);
    // A few words exactly as the disassembly expects them.
    EXPECT_EQ(machine.m_timing[0xC0], 0x100C06u);  // RNZ
    EXPECT_EQ(machine.m_timing[0xC2], 0x100A07u);  // JNZ
    EXPECT_EQ(machine.m_timing[0xC4], 0x101209u);  // CNZ
    EXPECT_EQ(machine.m_timing[0xFC], 0x081209u);  // CM
    EXPECT_EQ(machine.m_timing[0xDD], 7u);         // JNX5: no taken figure, no mask
}

// Executes every opcode with all flags clear and with all flags set, so each
// conditional runs once taken and once not, and checks the charge.
TEST(TimingTable, ExecuteChargesTheFigureForEveryOpcodeTakenAndNot) {
    ResetDeviceTables();
    const FigureTable intel = ParseFigures();
    for (int op = 0; op < 256; ++op) {
        for (uint8_t f : {uint8_t{0x00}, uint8_t{0xFF}}) {
            CMachine machine(0);
            machine.m_PC = 0x2000;
            machine.m_SP = 0x8000;
            machine.m_HL = 0x3000;
            machine.m_DE = 0x3100;
            machine.m_BC = 0x3200;
            machine.m_F = f;
            machine.m_ticks = 1000;
            machine.Execute(static_cast<uint8_t>(op), 0x34, 0x12);

            int expected = intel.figure[op].notTaken;
            bool branched = false;
            if (IsConditional(op)) {
                branched = ConditionHolds((op >> 3) & 7, f);
                if (branched) expected = intel.figure[op].taken;
            } else if (op == 0xDD || op == 0xFD) {  // JNX5, JX5: 10 when they jump
                branched = ((f & FLAG_X5) == 0) == (op == 0xDD);
                if (branched) expected = 10;
            }
            EXPECT_EQ(machine.m_lastInstrTicks, expected) << "opcode " << op << " F " << int(f);
            EXPECT_EQ(machine.m_ticks, 1000u + expected) << "opcode " << op << " F " << int(f);
            if ((op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4 || op == 0xDD || op == 0xFD) {
                EXPECT_EQ(machine.m_PC, branched ? 0x1234 : 0x2003) << "opcode " << op << " F " << int(f);
            }
        }
    }
}

TEST(TimingTable, HaltChargesFiveOnEveryExecution) {
    ResetDeviceTables();
    CMachine machine;
    machine.m_memory.PokeByte(0x2000, 0x76);
    machine.m_PC = 0x2000;
    for (uint32_t i = 1; i <= 3; ++i) {
        machine.Step();
        EXPECT_EQ(machine.m_PC, 0x2000);
        EXPECT_EQ(machine.m_lastInstrTicks, 5);
        EXPECT_EQ(machine.m_ticks, 5 * i);
    }
}

TEST(TimingTable, TicksWrapModulo2To32WithoutOtherEffect) {
    ResetDeviceTables();
    CMachine machine;
    machine.m_PC = 0x2000;  // NOPs
    machine.m_ticks = 0xFFFFFFFEu;
    machine.Step();
    EXPECT_EQ(machine.m_ticks, 2u);
    EXPECT_EQ(machine.m_lastInstrTicks, 4);
    EXPECT_EQ(machine.m_PC, 0x2001);
    machine.m_ticks = 0xFFFFFFFFu;
    machine.Step();
    EXPECT_EQ(machine.m_ticks, 3u);
}

}  // namespace
