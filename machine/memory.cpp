/*
 * Sets each 1 KiB block to one copy at its own address, ROM below romBlocks and RAM above, marks
 * which blocks the inline stores may write directly, and zeroes all memory.
 */
#include "machine/memory.h"

CMemory::CMemory(int romBlocks) {
    for (int b = 0; b < kBlockCount; ++b) {
        m_blocks[b].mirrorCount = 1;
        for (int i = 0; i < kBlockCount; ++i) m_blocks[b].mirrorBase[i] = 0;
        m_blocks[b].mirrorBase[0] = b * 1024;
        m_blocks[b].isRam = b < romBlocks ? 0 : 1;
    }
    for (int b = 0; b < kBlockCount; ++b) {
        const MemoryBlock& block = m_blocks[b];
        // With the map just built, this holds for every RAM block.
        if (block.isRam && block.mirrorCount == 1 && block.mirrorBase[0] == b * 1024)
            m_plainRamBlocks |= uint64_t{1} << b;
    }
    // Through PokeByte, so ROM blocks are zeroed too.
    FillRange(0x0000, 0xFFFF, 0);
}

void CMemory::WriteMapped(uint16_t address, uint8_t value) {
    const MemoryBlock& block = m_blocks[address >> 10];
    if (!block.isRam) return;
    StoreMirrors(block, address, value);
}

void CMemory::FillRange(uint16_t first, uint16_t last, uint8_t value) {
    // The bound is taken in 32 bits so that last = 0xFFFF ends the loop.
    for (uint32_t a = first; a <= last; ++a) PokeByte(static_cast<uint16_t>(a), value);
}

std::string CMemory::GetRegionLabel(uint16_t address) const {
    return IsRam(address) ? "RAM:" : "ROM:";
}
