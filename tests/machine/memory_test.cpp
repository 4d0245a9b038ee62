// CMemory: the fixed map (ROM 0000h-1FFFh, RAM above), the CPU's store that
// ROM drops, the loader's store that reaches it, and the all-RAM test seam.
#include <gtest/gtest.h>

#include <memory>

#include "machine/memory.h"

namespace {

TEST(Memory, StartsAllZeroWithEightRomBlocks) {
    auto memory = std::make_unique<CMemory>();
    // The uint32_t counter lets the loop cover 0xFFFF and end. ASSERT halts at the first nonzero
    // byte, and the streamed address names it.
    for (uint32_t a = 0; a <= 0xFFFF; ++a) ASSERT_EQ(memory->ReadByte(static_cast<uint16_t>(a)), 0) << a;
    // Block b is mapped once, at base b*1024, and the first eight blocks, 0000h to 1FFFh, are ROM:
    // 8*1024 is 2000h.
    for (int b = 0; b < CMemory::kBlockCount; ++b) {
        EXPECT_EQ(memory->m_blocks[b].mirrorCount, 1);
        EXPECT_EQ(memory->m_blocks[b].mirrorBase[0], b * 1024);
        EXPECT_EQ(memory->m_blocks[b].isRam, b < 8 ? 0 : 1) << b;
    }
}

TEST(Memory, CpuStoresNeverReachRom) {
    auto memory = std::make_unique<CMemory>();
    for (uint32_t a : {0x0000u, 0x0001u, 0x03FFu, 0x0400u, 0x1000u, 0x1FFFu}) {
        const uint16_t address = static_cast<uint16_t>(a);
        // WriteByte is the CPU's store and is dropped in ROM. PokeByte then writes the byte, and a
        // later WriteByte still cannot overwrite the poked value.
        memory->WriteByte(address, 0xA5);
        EXPECT_EQ(memory->ReadByte(address), 0x00) << a;
        memory->PokeByte(address, 0x5A);
        EXPECT_EQ(memory->ReadByte(address), 0x5A) << a;
        memory->WriteByte(address, 0x11);
        EXPECT_EQ(memory->ReadByte(address), 0x5A) << a;
    }
    // From 2000h up, including the last address FFFFh, the CPU store lands.
    for (uint32_t a : {0x2000u, 0x2001u, 0x8000u, 0xFFFFu}) {
        memory->WriteByte(static_cast<uint16_t>(a), 0xC3);
        EXPECT_EQ(memory->ReadByte(static_cast<uint16_t>(a)), 0xC3) << a;
    }
}

// A word is two bytes, low first, each stored as the byte store would.
TEST(Memory, WordsAreTwoBytesLowFirstEvenAcrossBlocksAndTheTop) {
    auto memory = std::make_unique<CMemory>();
    memory->WriteWord(0x4000, 0x1234);
    EXPECT_EQ(memory->ReadByte(0x4000), 0x34);
    EXPECT_EQ(memory->ReadByte(0x4001), 0x12);
    EXPECT_EQ(memory->ReadWord(0x4000), 0x1234);

    // The low byte CDh goes to 1FFFh and is dropped as ROM, while the high byte ABh lands at
    // 2000h, so the word reads back as AB00h.
    memory->WriteWord(0x1FFF, 0xABCD);  // ROM low byte, RAM high byte
    EXPECT_EQ(memory->ReadByte(0x1FFF), 0x00);
    EXPECT_EQ(memory->ReadByte(0x2000), 0xAB);
    EXPECT_EQ(memory->ReadWord(0x1FFF), 0xAB00);

    // Both bytes are dropped, and nothing was poked at 07FFh or 0800h, so the word reads as zero.
    memory->WriteWord(0x07FF, 0x5566);  // both in ROM
    EXPECT_EQ(memory->ReadWord(0x07FF), 0x0000);

    // 27FFh is the last byte of block 9 and 2800h the first of block 10, yet the word still splits
    // low then high.
    memory->WriteWord(0x27FF, 0x7788);  // across two RAM blocks
    EXPECT_EQ(memory->ReadByte(0x27FF), 0x88);
    EXPECT_EQ(memory->ReadByte(0x2800), 0x77);

    auto allRam = std::make_unique<CMemory>(0);
    // The high byte's address, FFFFh+1, wraps in 16 bits to 0000h, and ReadWord wraps the same way
    // to rebuild 9911h.
    allRam->WriteWord(0xFFFF, 0x9911);  // wraps to 0000h
    EXPECT_EQ(allRam->ReadByte(0xFFFF), 0x11);
    EXPECT_EQ(allRam->ReadByte(0x0000), 0x99);
    EXPECT_EQ(allRam->ReadWord(0xFFFF), 0x9911);
}

TEST(Memory, RegionLabelsAndIsRamAtTheBoundary) {
    auto memory = std::make_unique<CMemory>();
    EXPECT_EQ(memory->IsRam(0x1FFF), 0);
    EXPECT_EQ(memory->IsRam(0x2000), 1);
    EXPECT_EQ(memory->IsRam(0x0000), 0);
    EXPECT_EQ(memory->IsRam(0xFFFF), 1);
    // The label is decided at the same 1FFFh/2000h boundary as IsRam.
    EXPECT_EQ(memory->GetRegionLabel(0x1FFF), "ROM:");
    EXPECT_EQ(memory->GetRegionLabel(0x2000), "RAM:");
}

TEST(Memory, AllRamSeamAcceptsCpuStoresEverywhere) {
    // Passing 0 selects the all-RAM map: ROM addresses take WriteByte and report IsRam 1.
    auto memory = std::make_unique<CMemory>(0);
    for (uint32_t a : {0x0000u, 0x0005u, 0x1FFFu, 0x2000u}) {
        memory->WriteByte(static_cast<uint16_t>(a), 0x77);
        EXPECT_EQ(memory->ReadByte(static_cast<uint16_t>(a)), 0x77) << a;
        EXPECT_EQ(memory->IsRam(static_cast<uint16_t>(a)), 1);
    }
}

TEST(Memory, FillRangeBounds) {
    auto memory = std::make_unique<CMemory>();
    // When first is greater than last, nothing is filled; the call does not wrap round the address
    // space.
    memory->FillRange(0x0010, 0x000F, 0xEE);  // first > last: nothing
    for (uint16_t a = 0x0000; a < 0x0020; ++a) EXPECT_EQ(memory->ReadByte(a), 0) << a;

    // With last at FFFFh, a 16-bit counter that stepped past it would wrap to 0 and keep going.
    // The checks on FFFEh and 0000h show that exactly one byte changed.
    memory->FillRange(0xFFFF, 0xFFFF, 0x42);  // one byte, and the loop ends
    EXPECT_EQ(memory->ReadByte(0xFFFF), 0x42);
    EXPECT_EQ(memory->ReadByte(0xFFFE), 0x00);
    EXPECT_EQ(memory->ReadByte(0x0000), 0x00);

    // FillRange reaches ROM as PokeByte does: all four bytes across the boundary read 99h, and
    // their neighbours stay 0.
    memory->FillRange(0x1FFE, 0x2001, 0x99);  // reaches ROM as well
    for (uint16_t a = 0x1FFE; a <= 0x2001; ++a) EXPECT_EQ(memory->ReadByte(a), 0x99) << a;
    EXPECT_EQ(memory->ReadByte(0x1FFD), 0x00);
    EXPECT_EQ(memory->ReadByte(0x2002), 0x00);

    // This is the widest range, where the end test matters most.
    memory->FillRange(0x0000, 0xFFFF, 0x3C);
    for (uint32_t a = 0; a <= 0xFFFF; ++a) ASSERT_EQ(memory->ReadByte(static_cast<uint16_t>(a)), 0x3C) << a;
}

}  // namespace
