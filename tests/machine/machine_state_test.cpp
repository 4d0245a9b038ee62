// CMachine's state outside execution: a new machine, Reset, the parity table,
// TestFlag and SetFlag, and that a machine cannot be copied or moved.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

// These checks run at compile time, so adding a copy or move constructor or assignment to CMachine
// breaks this file's build rather than a test case.
static_assert(!std::is_copy_constructible_v<CMachine> && !std::is_copy_assignable_v<CMachine>);
static_assert(!std::is_move_constructible_v<CMachine> && !std::is_move_assignable_v<CMachine>);

// Everything Reset zeroes, and the mask it sets.
void ExpectResetRegisters(const CMachine& machine) {
    EXPECT_EQ(machine.m_A, 0);
    EXPECT_EQ(machine.m_F, 0);
    EXPECT_EQ(machine.m_BC, 0);
    EXPECT_EQ(machine.m_DE, 0);
    EXPECT_EQ(machine.m_HL, 0);
    EXPECT_EQ(machine.m_SP, 0);
    EXPECT_EQ(machine.m_PC, 0);
    EXPECT_EQ(machine.m_ticks, 0u);
    EXPECT_EQ(machine.m_bInterruptEnable, 0);
    // The mask must hold exactly the three RST bits and nothing else, so an extra or missing bit
    // fails here.
    EXPECT_EQ(machine.m_interruptMask, MASK_RST55 | MASK_RST65 | MASK_RST75);
}

class MachineStateTest : public testing::Test {
protected:
    // The device tables are globals shared by every test, so resetting them before and after each
    // test keeps results independent of test order.
    void SetUp() override { ResetDeviceTables(); }
    void TearDown() override { ResetDeviceTables(); }
};

TEST_F(MachineStateTest, NewMachineIsResetWithZeroMemory) {
    auto machine = std::make_unique<CMachine>();
    ExpectResetRegisters(*machine);
    // The uint32_t counter lets the loop reach 0xFFFF and then stop, where a uint16_t one would
    // wrap to 0 forever. ASSERT stops at the first nonzero byte instead of reporting up to 65536
    // failures.
    for (uint32_t a = 0; a <= 0xFFFF; ++a) ASSERT_EQ(machine->m_memory.ReadByte(static_cast<uint16_t>(a)), 0);
    // The default machine keeps 1FFFh as ROM, while a machine built with 0 reports RAM even at
    // 0000h.
    EXPECT_EQ(machine->m_memory.IsRam(0x1FFF), 0);
    EXPECT_EQ(CMachine(0).m_memory.IsRam(0x0000), 1);
}

TEST_F(MachineStateTest, ResetClearsRegistersAndRst75Only) {
    auto machine = std::make_unique<CMachine>();
    machine->m_memory.PokeByte(0x0100, 0x12);
    machine->m_memory.PokeByte(0x3000, 0x34);
    machine->m_A = 1;
    machine->m_F = 0xFF;
    machine->m_BC = 2;
    machine->m_DE = 3;
    machine->m_HL = 4;
    machine->m_SP = 5;
    machine->m_PC = 6;
    machine->m_ticks = 12345;
    machine->m_lastInstrTicks = 10;
    machine->m_bInterruptEnable = 1;
    machine->m_interruptMask = 0;
    // Each word gets 100 plus its index, except Trap and Rst75, which get 1, so the checks after
    // Reset can tell which words it touched.
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, w == Trap || w == Rst75 ? 1 : 100 + w);

    machine->Reset();

    ExpectResetRegisters(*machine);
    // Reset leaves m_lastInstrTicks alone, so the 10 stored above survives.
    EXPECT_EQ(machine->m_lastInstrTicks, 10);
    // Memory survives Reset in both regions: 0100h lies in ROM, written by PokeByte, and 3000h in
    // RAM.
    EXPECT_EQ(machine->m_memory.ReadByte(0x0100), 0x12);
    EXPECT_EQ(machine->m_memory.ReadByte(0x3000), 0x34);
    // Of the interrupt words only Rst75 is cleared: a pending Trap stays 1, and every word from
    // Rst65 to the end keeps its 100+w value.
    EXPECT_EQ(LoadInterruptWord(Trap), 1);
    EXPECT_EQ(LoadInterruptWord(Rst75), 0);
    for (int w = Rst65; w < kInterruptWordCount; ++w) EXPECT_EQ(LoadInterruptWord(w), 100 + w);
}

TEST_F(MachineStateTest, ParityTableCountsOneBits) {
    auto machine = std::make_unique<CMachine>();
    // An entry is 1 when its byte has an even number of one bits, zero counting as even, and 0
    // when odd: 0x03 has two, 0x07 three.
    EXPECT_EQ(machine->m_parity[0x00], 1);
    EXPECT_EQ(machine->m_parity[0xFF], 1);
    EXPECT_EQ(machine->m_parity[0x01], 0);
    EXPECT_EQ(machine->m_parity[0x80], 0);
    EXPECT_EQ(machine->m_parity[0x03], 1);
    EXPECT_EQ(machine->m_parity[0x07], 0);
    int even = 0;
    for (int v = 0; v < 256; ++v) even += machine->m_parity[v];
    // Exactly half of the bytes have even parity, so a table of all ones or all zeros fails here.
    EXPECT_EQ(even, 128);
}

TEST_F(MachineStateTest, SetFlagSetsOnlyForOne) {
    auto machine = std::make_unique<CMachine>();
    // The mask's bits are set only when the value is exactly 1.
    machine->SetFlag(FLAG_CY, 1);
    EXPECT_EQ(machine->m_F, FLAG_CY);
    EXPECT_EQ(machine->TestFlag(FLAG_CY), 1);
    // A value of 2 clears CY just as 0 would, so a raw nonzero result must be turned into 1 before
    // it is passed.
    machine->SetFlag(FLAG_CY, 2);
    EXPECT_EQ(machine->m_F, 0);
    EXPECT_EQ(machine->TestFlag(FLAG_CY), 0);
    machine->SetFlag(FLAG_S | FLAG_Z, 1);
    // A value of -1 also clears, and it touches only the masked bits: Z goes, while S from the
    // previous call stays.
    machine->SetFlag(FLAG_Z, -1);
    EXPECT_EQ(machine->m_F, FLAG_S);
    // With two bits in the mask, one set bit is enough: only S is set here, yet the answer is 1.
    EXPECT_EQ(machine->TestFlag(FLAG_S | FLAG_Z), 1);
}

// The register pairs hold B, D and H in their high bytes whatever the host's
// byte order: MVI into each register lands in the right half.
TEST_F(MachineStateTest, RegisterFieldsMapOntoThePairs) {
    auto machine = std::make_unique<CMachine>();
    // The program is seven MVI instructions, each an opcode and then an immediate, loading B, C,
    // D, E, H, L and A in turn with distinct values.
    const uint8_t program[] = {0x06, 0xB1, 0x0E, 0xC1, 0x16, 0xD1, 0x1E, 0xE1, 0x26, 0x41, 0x2E, 0x51, 0x3E, 0xA1};
    for (std::size_t i = 0; i < sizeof program; ++i)
        machine->m_memory.PokeByte(static_cast<uint16_t>(0x2000 + i), program[i]);
    machine->m_PC = 0x2000;
    // Each Step runs one MVI, so after seven PC stands at 200Eh.
    for (int i = 0; i < 7; ++i) machine->Step();
    // B's B1h must be the high byte and C's C1h the low one; swapped halves would read C1B1h.
    EXPECT_EQ(machine->m_BC, 0xB1C1);
    EXPECT_EQ(machine->m_DE, 0xD1E1);
    EXPECT_EQ(machine->m_HL, 0x4151);
    EXPECT_EQ(machine->m_A, 0xA1);
}

}  // namespace
