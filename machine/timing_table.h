// T-states per opcode: Intel's 8085 figures for the documented instructions,
// and the figures this machine charges for the ten undocumented ones. A
// constant, so the executor sees every figure at compile time; the machine's
// m_timing is a copy.
#pragma once

#include <array>
#include <cstdint>

#include "machine/instruction_set.h"

// Bits 0-7 T-states (untaken), 8-15 taken, 16-23 condition mask.
using TimingWord = uint32_t;

// A jump that is taken, the conditional ones and JNX5/JX5 alike; their words
// carry it only for the conditional ones, so the disassembly shows JNX5 and
// JX5 like unconditional instructions.
inline constexpr uint32_t kJumpTakenTicks = 10;
inline constexpr uint32_t kJumpNotTakenTicks = 7;

namespace timing_detail {

constexpr TimingWord Conditional(uint8_t mask, uint32_t taken, uint32_t notTaken) {
    return (static_cast<TimingWord>(mask) << 16) | (taken << 8) | notTaken;
}

constexpr std::array<TimingWord, 256> MakeTimingTable() {
    std::array<TimingWord, 256> timing{};
    // Everything not named below takes 4: NOP, MOV r,r, the register ALU forms,
    // INR r, DCR r, rotates, DAA, CMA, STC, CMC, XCHG, EI, DI, RIM, SIM.
    for (TimingWord& word : timing) word = 4;

    for (int rp = 0; rp < 4; ++rp) {
        timing[0x01 | rp << 4] = 10;  // LXI
        timing[0x03 | rp << 4] = 6;   // INX
        timing[0x09 | rp << 4] = 10;  // DAD
        timing[0x0B | rp << 4] = 6;   // DCX
        timing[0xC1 | rp << 4] = 10;  // POP
        timing[0xC5 | rp << 4] = 12;  // PUSH
    }
    for (int r = 0; r < 8; ++r) {
        timing[0x06 | r << 3] = 7;   // MVI r
        timing[0x46 | r << 3] = 7;   // MOV r,M
        timing[0x70 | r] = 7;        // MOV M,r
        timing[0x86 | r << 3] = 7;   // ALU M
        timing[0xC6 | r << 3] = 7;   // ALU immediate
        timing[0xC7 | r << 3] = 12;  // RST n
        const uint8_t mask = kBranchConditions[r].mask;
        timing[0xC0 | r << 3] = Conditional(mask, 12, 6);                                // Rcc
        timing[0xC2 | r << 3] = Conditional(mask, kJumpTakenTicks, kJumpNotTakenTicks);  // Jcc
        timing[0xC4 | r << 3] = Conditional(mask, 18, 9);                                // Ccc
    }
    timing[0x76] = 5;                     // HLT sits where MOV M,M would be
    timing[0x36] = 10;                    // MVI M (the loop gave 7)
    timing[0x34] = timing[0x35] = 10;     // INR M, DCR M
    timing[0x02] = timing[0x12] = 7;      // STAX
    timing[0x0A] = timing[0x1A] = 7;      // LDAX
    timing[0x32] = timing[0x3A] = 13;     // STA, LDA
    timing[0x22] = timing[0x2A] = 16;     // SHLD, LHLD
    timing[0xE3] = 16;                    // XTHL
    timing[0xC3] = 10;                    // JMP
    timing[0xC9] = 10;                    // RET
    timing[0xCD] = 18;                    // CALL
    timing[0xE9] = timing[0xF9] = 6;      // PCHL, SPHL
    timing[0xD3] = timing[0xDB] = 10;     // OUT, IN

    // Undocumented. RSTV is charged 6 whether it restarts or not; JNX5 and JX5
    // carry no taken figure (kJumpTakenTicks when they jump).
    timing[0x08] = 10;                  // DSUB
    timing[0x10] = 7;                   // ARHL
    timing[0x18] = 10;                  // RDEL
    timing[0x28] = 10;                  // LDHI
    timing[0x38] = 10;                  // LDSI
    timing[0xCB] = 6;                   // RSTV
    timing[0xD9] = 10;                  // SHLX
    timing[0xED] = 10;                  // LHLX
    timing[0xDD] = kJumpNotTakenTicks;  // JNX5
    timing[0xFD] = kJumpNotTakenTicks;  // JX5
    return timing;
}

}  // namespace timing_detail

inline constexpr std::array<TimingWord, 256> kTimingTable = timing_detail::MakeTimingTable();
