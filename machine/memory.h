// The 8085's 64 KiB address space in 1 KiB blocks: ROM below, RAM above.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

struct MemoryBlock {
    int32_t mirrorCount;      // number of copies of the block
    int32_t mirrorBase[64];   // offset in m_data of each copy (a multiple of 1024)
    int32_t isRam;            // 1 RAM, 0 ROM
};

class CMemory {
public:
    static constexpr int kBlockCount = 64;
    static constexpr int kDefaultRomBlocks = 8;  // 0x0000-0x1FFF

    // romBlocks: how many blocks from address 0 are ROM. The program always
    // uses the default; tests use 0 for a machine that is RAM everywhere.
    explicit CMemory(int romBlocks = kDefaultRomBlocks);
    virtual ~CMemory() = default;
    CMemory(const CMemory&) = delete;
    CMemory& operator=(const CMemory&) = delete;

    uint8_t ReadByte(uint16_t address) const { return m_data[address]; }

    // The CPU's store: dropped silently in a ROM block. A RAM block with its
    // one copy in place (every RAM block of the fixed map) takes one bit test.
    void WriteByte(uint16_t address, uint8_t value) {
        if ((m_plainRamBlocks >> (address >> 10)) & 1) {
            m_data[address] = value;
            return;
        }
        WriteMapped(address, value);
    }

    // Two bytes, low first, as the CPU's words are: one 16-bit access unless
    // the word wraps at 0xFFFF, and for stores, unless it crosses into another
    // block or its block is not plain RAM.
    uint16_t ReadWord(uint16_t address) const {
        if constexpr (std::endian::native == std::endian::little) {
            if (address != 0xFFFF) [[likely]] {
                uint16_t word;
                std::memcpy(&word, &m_data[address], sizeof word);
                return word;
            }
        }
        return static_cast<uint16_t>(ReadByte(static_cast<uint16_t>(address + 1)) << 8 | ReadByte(address));
    }
    void WriteWord(uint16_t address, uint16_t value) {
        if constexpr (std::endian::native == std::endian::little) {
            if ((address & 0x3FF) != 0x3FF && ((m_plainRamBlocks >> (address >> 10)) & 1)) [[likely]] {
                std::memcpy(&m_data[address], &value, sizeof value);
                return;
            }
        }
        WriteByte(address, static_cast<uint8_t>(value));
        WriteByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }

    // The loader's and editors' store: reaches ROM too.
    void PokeByte(uint16_t address, uint8_t value) {
        const MemoryBlock& block = m_blocks[address >> 10];
        if (block.mirrorCount == 1) {
            m_data[block.mirrorBase[0] | (address & 0x3FF)] = value;
            return;
        }
        StoreMirrors(block, address, value);
    }

    int IsRam(uint16_t address) const { return m_blocks[address >> 10].isRam ? 1 : 0; }
    void FillRange(uint16_t first, uint16_t last, uint8_t value);
    std::string GetRegionLabel(uint16_t address) const;  // "RAM:" or "ROM:"

    uint8_t m_data[65536];
    MemoryBlock m_blocks[kBlockCount];

private:
    // The general store through the block map, for blocks outside
    // m_plainRamBlocks (ROM, or a block with mirrors).
    void WriteMapped(uint16_t address, uint8_t value);

    // Bit b: block b is RAM with one copy at b * 1024. Set at construction;
    // the map never changes afterwards.
    uint64_t m_plainRamBlocks = 0;

    void StoreMirrors(const MemoryBlock& block, uint16_t address, uint8_t value) {
        for (int i = 0; i < block.mirrorCount; ++i)
            m_data[block.mirrorBase[i] | (address & 0x3FF)] = value;
    }
};
