/*
 * Construction fills the parity, text and timing tables, then resets: registers and clock to 0,
 * interrupts disabled and all three RST lines masked.
 */
#include "machine/machine.h"

#include "devices/device_tables.h"

CMachine::CMachine(int romBlocks) : m_memory(romBlocks) {
    for (int v = 0; v < 256; ++v) {
        int bits = 0;
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        // 0x07 has three 1 bits, so its entry is 0.
        m_parity[v] = (bits % 2 == 0) ? 1 : 0;
    }
    BuildTextTables();
    BuildTimingTable();
    Reset();
}

void CMachine::Reset() {
    m_bInterruptEnable = 0;
    m_interruptMask = MASK_RST55 | MASK_RST65 | MASK_RST75;
    StoreInterruptWord(Rst75, 0);
    m_A = 0;
    m_F = 0;
    m_BC = m_DE = m_HL = m_SP = m_PC = 0;
    m_ticks = 0;
}
