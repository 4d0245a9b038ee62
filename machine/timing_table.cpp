// T-states per opcode: Intel's 8085 figures for the documented instructions,
// and the figures this machine charges for the ten undocumented ones.
#include "machine/machine.h"

namespace {

constexpr TimingWord Conditional(uint8_t mask, uint32_t taken, uint32_t notTaken) {
    return (static_cast<TimingWord>(mask) << 16) | (taken << 8) | notTaken;
}

// Condition field (bits 5-3) order: NZ Z NC C PO PE P M.
constexpr uint8_t kConditionMasks[8] = {COND_NZ, COND_Z, COND_NC, COND_C,
                                        COND_PO, COND_PE, COND_P, COND_M};

}  // namespace

void CMachine::BuildTimingTable() {
    // Everything not named below takes 4: NOP, MOV r,r, the register ALU forms,
    // INR r, DCR r, rotates, DAA, CMA, STC, CMC, XCHG, EI, DI, RIM, SIM.
    for (TimingWord& word : m_timing) word = 4;

    for (int rp = 0; rp < 4; ++rp) {
        m_timing[0x01 | rp << 4] = 10;  // LXI
        m_timing[0x03 | rp << 4] = 6;   // INX
        m_timing[0x09 | rp << 4] = 10;  // DAD
        m_timing[0x0B | rp << 4] = 6;   // DCX
        m_timing[0xC1 | rp << 4] = 10;  // POP
        m_timing[0xC5 | rp << 4] = 12;  // PUSH
    }
    for (int r = 0; r < 8; ++r) {
        m_timing[0x06 | r << 3] = 7;     // MVI r
        m_timing[0x46 | r << 3] = 7;     // MOV r,M
        m_timing[0x70 | r] = 7;          // MOV M,r
        m_timing[0x86 | r << 3] = 7;     // ALU M
        m_timing[0xC6 | r << 3] = 7;     // ALU immediate
        m_timing[0xC7 | r << 3] = 12;    // RST n
        const uint8_t mask = kConditionMasks[r];
        m_timing[0xC0 | r << 3] = Conditional(mask, 12, 6);  // Rcc
        m_timing[0xC2 | r << 3] = Conditional(mask, 10, 7);  // Jcc
        m_timing[0xC4 | r << 3] = Conditional(mask, 18, 9);  // Ccc
    }
    m_timing[0x76] = 5;  // HLT sits where MOV M,M would be
    m_timing[0x36] = 10;                                 // MVI M (the loop gave 7)
    m_timing[0x34] = m_timing[0x35] = 10;                // INR M, DCR M
    m_timing[0x02] = m_timing[0x12] = 7;                 // STAX
    m_timing[0x0A] = m_timing[0x1A] = 7;                 // LDAX
    m_timing[0x32] = m_timing[0x3A] = 13;                // STA, LDA
    m_timing[0x22] = m_timing[0x2A] = 16;                // SHLD, LHLD
    m_timing[0xE3] = 16;                                 // XTHL
    m_timing[0xC3] = 10;                                 // JMP
    m_timing[0xC9] = 10;                                 // RET
    m_timing[0xCD] = 18;                                 // CALL
    m_timing[0xE9] = m_timing[0xF9] = 6;                 // PCHL, SPHL
    m_timing[0xD3] = m_timing[0xDB] = 10;                // OUT, IN

    // Undocumented. RSTV is charged 6 whether it restarts or not; JNX5 and JX5
    // carry no taken figure (Execute charges 10 when they jump).
    m_timing[0x08] = 10;  // DSUB
    m_timing[0x10] = 7;   // ARHL
    m_timing[0x18] = 10;  // RDEL
    m_timing[0x28] = 10;  // LDHI
    m_timing[0x38] = 10;  // LDSI
    m_timing[0xCB] = 6;   // RSTV
    m_timing[0xD9] = 10;  // SHLX
    m_timing[0xED] = 10;  // LHLX
    m_timing[0xDD] = 7;   // JNX5
    m_timing[0xFD] = 7;   // JX5
}
