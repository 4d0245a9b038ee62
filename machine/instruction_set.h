// Facts of the 8085's instruction set that more than one part of the program
// needs: the flag bits, the eight branch conditions and the RST opcodes. The
// executor, the timing table, the disassembly and the views all take them
// from here.
#pragma once

#include <cstdint>

// Flag bits of m_F.
inline constexpr uint8_t FLAG_S = 0x80;
inline constexpr uint8_t FLAG_Z = 0x40;
inline constexpr uint8_t FLAG_X5 = 0x20;
inline constexpr uint8_t FLAG_AC = 0x10;
inline constexpr uint8_t FLAG_P = 0x04;
inline constexpr uint8_t FLAG_V = 0x02;
inline constexpr uint8_t FLAG_CY = 0x01;

// Condition masks of the timing table, one bit per condition.
inline constexpr uint8_t COND_Z = 0x01;
inline constexpr uint8_t COND_C = 0x02;
inline constexpr uint8_t COND_PE = 0x04;
inline constexpr uint8_t COND_M = 0x08;
inline constexpr uint8_t COND_NZ = 0x10;
inline constexpr uint8_t COND_NC = 0x20;
inline constexpr uint8_t COND_PO = 0x40;
inline constexpr uint8_t COND_P = 0x80;

// A condition as the opcode's bits 5-3 select it: NZ Z NC C PO PE P M.
struct BranchCondition {
    uint8_t flag;  // the flag it tests
    bool whenSet;  // holds when that flag is 1 (Z, C, PE, M) or 0 (NZ, NC, PO, P)
    uint8_t mask;  // COND_* of the timing table
};
inline constexpr BranchCondition kBranchConditions[8] = {
    {FLAG_Z, false, COND_NZ}, {FLAG_Z, true, COND_Z},  {FLAG_CY, false, COND_NC}, {FLAG_CY, true, COND_C},
    {FLAG_P, false, COND_PO}, {FLAG_P, true, COND_PE}, {FLAG_S, false, COND_P},   {FLAG_S, true, COND_M},
};

// Whether condition field cc (0-7) holds for the flags f.
constexpr bool ConditionHolds(int cc, uint8_t f) {
    return ((f & kBranchConditions[cc].flag) != 0) == kBranchConditions[cc].whenSet;
}

// Whether the condition of a COND_* mask holds for the flags f; false for a
// mask that names no condition.
constexpr bool ConditionMaskHolds(uint8_t mask, uint8_t f) {
    for (int cc = 0; cc < 8; ++cc)
        if (kBranchConditions[cc].mask == mask) return ConditionHolds(cc, f);
    return false;
}

// RST n is 0xC7 + 8n and restarts at 8n. Taken as a 32-bit word because the
// INTR device supplies it as one.
constexpr bool IsRestartOpcode(int32_t opcode) { return (opcode & ~0x38) == 0xC7; }
constexpr uint16_t RestartVector(int32_t opcode) { return static_cast<uint16_t>(opcode & 0x38); }
