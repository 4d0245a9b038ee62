// Instruction effects other than the ALU flags (flags_reference_test.cpp):
// transfers, register pairs, rotates, stack, branches, the undocumented
// opcodes, ROM and address wrap-around. Each case runs one Step on the
// program machine (ROM below 2000h) and compares the whole register file,
// PC, the T-states and the memory bytes that matter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

// The register file a case starts from; PC is not here because the test sets it from the case's
// start address. All fields default to zero, so a case names only the registers it needs non-zero.
struct Registers {
    uint8_t a = 0, f = 0;
    uint16_t bc = 0, de = 0, hl = 0, sp = 0;
};

// The registers an instruction changes; the others must keep their values.
struct Changes {
    // Each register is checked after the Step; an empty optional means it must still hold its
    // value from Registers, so a case that lists nothing here (MovAA, Nop) demands that no
    // register, F included, changes.
    std::optional<uint8_t> a{}, f{};
    std::optional<uint16_t> bc{}, de{}, hl{}, sp{};
};

// One memory byte, used both to seed memory before the Step and to check it afterwards.
struct Byte {
    uint16_t address;
    uint8_t value;
};

// One single-instruction case: the code bytes are placed at the start address (2000h by default,
// the first RAM byte above ROM) and run once. The expected PC and T-states are given explicitly,
// and only the listed memory bytes are checked.
struct StepCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t at = 0x2000;
    Registers before{};
    std::vector<Byte> memoryBefore{};
    Changes after{};
    uint16_t pc = 0;
    int ticks = 0;
    std::vector<Byte> memoryAfter{};
};

// An empty fixture; each StepCase is supplied as the parameter by the four instantiations below.
class StepCaseTest : public testing::TestWithParam<StepCase> {};

// Every case runs on a fresh default-built CMachine, so ROM ends below 2000h and m_ticks starts
// from the construction state. The order matters: seed bytes first, then the code, then registers
// and PC, then exactly one Step.
TEST_P(StepCaseTest, ChangesExactlyWhatItShould) {
    ResetDeviceTables();
    const StepCase& c = GetParam();
    CMachine machine;
    // PokeByte writes ROM too, which is how the ROM cases put a known value at 1000h before
    // checking that the instruction's own store to it is dropped.
    for (const Byte& b : c.memoryBefore) machine.m_memory.PokeByte(b.address, b.value);
    // The code is poked after the seed bytes, so it wins on any overlap. The uint16_t cast wraps
    // the address, e.g. OperandWrapsPastFFFF puts 3Eh at FFFFh and its operand 42h at 0000h.
    for (std::size_t i = 0; i < c.code.size(); ++i)
        machine.m_memory.PokeByte(static_cast<uint16_t>(c.at + i), c.code[i]);
    machine.m_A = c.before.a;
    machine.m_F = c.before.f;
    machine.m_BC = c.before.bc;
    machine.m_DE = c.before.de;
    machine.m_HL = c.before.hl;
    machine.m_SP = c.before.sp;
    // PC comes from the case's start address, so the expected pc is absolute; a one-byte
    // instruction at 2000h that does not branch must leave 2001h.
    machine.m_PC = c.at;

    // One Step fetches the opcode and its operand bytes from memory at PC and executes them.
    machine.Step();

    // value_or turns an empty optional into "unchanged", so a register the instruction should not
    // touch is still checked.
    EXPECT_EQ(machine.m_A, c.after.a.value_or(c.before.a)) << "A";
    EXPECT_EQ(machine.m_F, c.after.f.value_or(c.before.f)) << "F";
    EXPECT_EQ(machine.m_BC, c.after.bc.value_or(c.before.bc)) << "BC";
    EXPECT_EQ(machine.m_DE, c.after.de.value_or(c.before.de)) << "DE";
    EXPECT_EQ(machine.m_HL, c.after.hl.value_or(c.before.hl)) << "HL";
    EXPECT_EQ(machine.m_SP, c.after.sp.value_or(c.before.sp)) << "SP";
    EXPECT_EQ(machine.m_PC, c.pc) << "PC";
    EXPECT_EQ(machine.m_lastInstrTicks, c.ticks) << "T-states";
    // On a fresh machine after one Step, the running T-state total must equal that one
    // instruction's count.
    EXPECT_EQ(machine.m_ticks, static_cast<uint32_t>(c.ticks));
    for (const Byte& b : c.memoryAfter)
        EXPECT_EQ(machine.m_memory.ReadByte(b.address), b.value) << "memory at " << b.address;
}

// Loads, stores and exchanges. MovBC copies C into B, so 1234h becomes 3434h. The IntoRom cases
// target 1000h and expect the seeded byte to survive. StaIntoFirstRamByte runs from 3000h so that
// the write to 2000h does not overwrite its own code. The Wraps cases read or write FFFFh and then
// 0000h.
const StepCase kTransferCases[] = {
    {.name = "MovBC", .code = {0x41}, .before = {.bc = 0x1234}, .after = {.bc = 0x3434}, .pc = 0x2001, .ticks = 4},
    {.name = "MovLH", .code = {0x6C}, .before = {.hl = 0xAB01}, .after = {.hl = 0xABAB}, .pc = 0x2001, .ticks = 4},
    {.name = "MovEA", .code = {0x5F}, .before = {.a = 0x9C, .de = 0x1200}, .after = {.de = 0x129C}, .pc = 0x2001, .ticks = 4},
    {.name = "MovAA", .code = {0x7F}, .before = {.a = 0x9C, .f = 0xD7}, .pc = 0x2001, .ticks = 4},
    {.name = "MovMA", .code = {0x77}, .before = {.a = 0x5A, .hl = 0x3000}, .pc = 0x2001, .ticks = 7,
     .memoryAfter = {{0x3000, 0x5A}}},
    {.name = "MovAM", .code = {0x7E}, .before = {.hl = 0x3000}, .memoryBefore = {{0x3000, 0x99}},
     .after = {.a = 0x99}, .pc = 0x2001, .ticks = 7},
    {.name = "MovMIntoRomIsDropped", .code = {0x70}, .before = {.bc = 0x4400, .hl = 0x1000},
     .memoryBefore = {{0x1000, 0x11}}, .pc = 0x2001, .ticks = 7, .memoryAfter = {{0x1000, 0x11}}},
    {.name = "MviE", .code = {0x1E, 0x42}, .before = {.de = 0x1200}, .after = {.de = 0x1242}, .pc = 0x2002, .ticks = 7},
    {.name = "MviM", .code = {0x36, 0x77}, .before = {.hl = 0x3000}, .pc = 0x2002, .ticks = 10,
     .memoryAfter = {{0x3000, 0x77}}},
    {.name = "LxiB", .code = {0x01, 0x34, 0x12}, .after = {.bc = 0x1234}, .pc = 0x2003, .ticks = 10},
    {.name = "LxiD", .code = {0x11, 0x34, 0x12}, .after = {.de = 0x1234}, .pc = 0x2003, .ticks = 10},
    {.name = "LxiH", .code = {0x21, 0x34, 0x12}, .after = {.hl = 0x1234}, .pc = 0x2003, .ticks = 10},
    {.name = "LxiSp", .code = {0x31, 0x34, 0x12}, .after = {.sp = 0x1234}, .pc = 0x2003, .ticks = 10},
    {.name = "LdaxB", .code = {0x0A}, .before = {.bc = 0x3000}, .memoryBefore = {{0x3000, 0x11}},
     .after = {.a = 0x11}, .pc = 0x2001, .ticks = 7},
    {.name = "LdaxD", .code = {0x1A}, .before = {.de = 0x3001}, .memoryBefore = {{0x3001, 0x22}},
     .after = {.a = 0x22}, .pc = 0x2001, .ticks = 7},
    {.name = "StaxB", .code = {0x02}, .before = {.a = 0x33, .bc = 0x3000}, .pc = 0x2001, .ticks = 7,
     .memoryAfter = {{0x3000, 0x33}}},
    {.name = "StaxD", .code = {0x12}, .before = {.a = 0x44, .de = 0x3002}, .pc = 0x2001, .ticks = 7,
     .memoryAfter = {{0x3002, 0x44}}},
    {.name = "Lda", .code = {0x3A, 0x00, 0x30}, .memoryBefore = {{0x3000, 0x55}}, .after = {.a = 0x55},
     .pc = 0x2003, .ticks = 13},
    {.name = "Sta", .code = {0x32, 0x00, 0x30}, .before = {.a = 0x66}, .pc = 0x2003, .ticks = 13,
     .memoryAfter = {{0x3000, 0x66}}},
    {.name = "StaIntoRomIsDropped", .code = {0x32, 0x00, 0x10}, .before = {.a = 0x66},
     .memoryBefore = {{0x1000, 0xEE}}, .pc = 0x2003, .ticks = 13, .memoryAfter = {{0x1000, 0xEE}}},
    {.name = "StaIntoFirstRamByte", .code = {0x32, 0x00, 0x20}, .at = 0x3000, .before = {.a = 0x66},
     .pc = 0x3003, .ticks = 13, .memoryAfter = {{0x2000, 0x66}}},
    {.name = "Lhld", .code = {0x2A, 0x00, 0x30}, .memoryBefore = {{0x3000, 0x34}, {0x3001, 0x12}},
     .after = {.hl = 0x1234}, .pc = 0x2003, .ticks = 16},
    {.name = "LhldWrapsToZero", .code = {0x2A, 0xFF, 0xFF}, .memoryBefore = {{0xFFFF, 0x34}, {0x0000, 0x12}},
     .after = {.hl = 0x1234}, .pc = 0x2003, .ticks = 16},
    {.name = "Shld", .code = {0x22, 0x00, 0x30}, .before = {.hl = 0xABCD}, .pc = 0x2003, .ticks = 16,
     .memoryAfter = {{0x3000, 0xCD}, {0x3001, 0xAB}}},
    {.name = "ShldWrapsIntoRom", .code = {0x22, 0xFF, 0xFF}, .before = {.hl = 0xABCD},
     .memoryBefore = {{0x0000, 0x00}}, .pc = 0x2003, .ticks = 16,
     .memoryAfter = {{0xFFFF, 0xCD}, {0x0000, 0x00}}},
    {.name = "Xchg", .code = {0xEB}, .before = {.de = 0x1111, .hl = 0x2222},
     .after = {.de = 0x2222, .hl = 0x1111}, .pc = 0x2001, .ticks = 4},
    {.name = "OperandWrapsPastFFFF", .code = {0x3E, 0x42}, .at = 0xFFFF, .after = {.a = 0x42},
     .pc = 0x0001, .ticks = 7},
};

// Register-pair arithmetic, rotates and carry operations. DadSpCarries adds 1000h and F000h,
// giving 10000h, so HL = 0000h and CY is set. DadBClearsCarry turns F = FFh into FEh, which shows
// DAD clears only CY. Rlc on 81h gives 03h, with bit 7 moved into CY and the other flags in D4h
// kept.
const StepCase kPairAndRotateCases[] = {
    {.name = "InxWrapsWithoutFlags", .code = {0x23}, .before = {.f = 0x00, .hl = 0xFFFF},
     .after = {.hl = 0x0000}, .pc = 0x2001, .ticks = 6},
    {.name = "InxB", .code = {0x03}, .before = {.bc = 0x00FF}, .after = {.bc = 0x0100}, .pc = 0x2001, .ticks = 6},
    {.name = "DcxSpWraps", .code = {0x3B}, .before = {.f = 0xFF}, .after = {.sp = 0xFFFF}, .pc = 0x2001, .ticks = 6},
    {.name = "DcxD", .code = {0x1B}, .before = {.de = 0x0100}, .after = {.de = 0x00FF}, .pc = 0x2001, .ticks = 6},
    {.name = "DadSpCarries", .code = {0x39}, .before = {.f = 0x00, .hl = 0x1000, .sp = 0xF000},
     .after = {.f = FLAG_CY, .hl = 0x0000}, .pc = 0x2001, .ticks = 10},
    {.name = "DadBClearsCarry", .code = {0x09}, .before = {.f = 0xFF, .bc = 0x0001, .hl = 0x1000},
     .after = {.f = 0xFE, .hl = 0x1001}, .pc = 0x2001, .ticks = 10},
    {.name = "Rlc", .code = {0x07}, .before = {.a = 0x81, .f = 0xD4}, .after = {.a = 0x03, .f = 0xD5}, .pc = 0x2001, .ticks = 4},
    {.name = "Rrc", .code = {0x0F}, .before = {.a = 0x01}, .after = {.a = 0x80, .f = FLAG_CY}, .pc = 0x2001, .ticks = 4},
    {.name = "RalOutOfBit7", .code = {0x17}, .before = {.a = 0x80}, .after = {.a = 0x00, .f = FLAG_CY}, .pc = 0x2001, .ticks = 4},
    {.name = "RalCarryIn", .code = {0x17}, .before = {.a = 0x01, .f = FLAG_CY}, .after = {.a = 0x03, .f = 0}, .pc = 0x2001, .ticks = 4},
    {.name = "Rar", .code = {0x1F}, .before = {.a = 0x01, .f = FLAG_CY}, .after = {.a = 0x80, .f = FLAG_CY}, .pc = 0x2001, .ticks = 4},
    {.name = "CmaNoFlags", .code = {0x2F}, .before = {.a = 0x0F, .f = 0x12}, .after = {.a = 0xF0}, .pc = 0x2001, .ticks = 4},
    {.name = "Stc", .code = {0x37}, .before = {.f = FLAG_Z}, .after = {.f = FLAG_Z | FLAG_CY}, .pc = 0x2001, .ticks = 4},
    {.name = "Cmc", .code = {0x3F}, .before = {.f = FLAG_Z | FLAG_CY}, .after = {.f = FLAG_Z}, .pc = 0x2001, .ticks = 4},
    {.name = "Nop", .code = {0x00}, .before = {.a = 1, .f = 2, .bc = 3, .de = 4, .hl = 5, .sp = 6}, .pc = 0x2001, .ticks = 4},
};

// PushBLosesTheByteInRom starts with SP = 2001h: the high byte ABh lands in RAM at 2000h, while
// the low byte goes to 1FFFh in ROM and is lost. Call at 2000h pushes the return address 2003h,
// high byte first, to 7FFFh and 7FFEh. From FFFEh the return address wraps to 0001h. A taken
// conditional call costs 18 T-states and an untaken one 9; for conditional returns the costs are
// 12 and 6. HLT leaves PC on itself.
const StepCase kStackAndBranchCases[] = {
    {.name = "PushBLosesTheByteInRom", .code = {0xC5}, .at = 0x3000, .before = {.bc = 0xABCD, .sp = 0x2001},
     .memoryBefore = {{0x1FFF, 0x00}}, .after = {.sp = 0x1FFF}, .pc = 0x3001, .ticks = 12,
     .memoryAfter = {{0x2000, 0xAB}, {0x1FFF, 0x00}}},
    {.name = "PushPsw", .code = {0xF5}, .before = {.a = 0x12, .f = 0xD7, .sp = 0x8000}, .after = {.sp = 0x7FFE},
     .pc = 0x2001, .ticks = 12, .memoryAfter = {{0x7FFF, 0x12}, {0x7FFE, 0xD7}}},
    {.name = "PopPswTakesAllEightBits", .code = {0xF1}, .before = {.sp = 0x8000},
     .memoryBefore = {{0x8000, 0xFF}, {0x8001, 0x42}}, .after = {.a = 0x42, .f = 0xFF, .sp = 0x8002},
     .pc = 0x2001, .ticks = 10},
    {.name = "PopB", .code = {0xC1}, .before = {.sp = 0x8000}, .memoryBefore = {{0x8000, 0x34}, {0x8001, 0x12}},
     .after = {.bc = 0x1234, .sp = 0x8002}, .pc = 0x2001, .ticks = 10},
    {.name = "PopWrapsAroundTheTop", .code = {0xD1}, .before = {.sp = 0xFFFF},
     .memoryBefore = {{0xFFFF, 0x34}, {0x0000, 0x12}}, .after = {.de = 0x1234, .sp = 0x0001},
     .pc = 0x2001, .ticks = 10},
    {.name = "Xthl", .code = {0xE3}, .before = {.hl = 0x1234, .sp = 0x8000},
     .memoryBefore = {{0x8000, 0x78}, {0x8001, 0x56}}, .after = {.hl = 0x5678}, .pc = 0x2001, .ticks = 16,
     .memoryAfter = {{0x8000, 0x34}, {0x8001, 0x12}}},
    {.name = "XthlWithTheStackInRom", .code = {0xE3}, .before = {.hl = 0x1234, .sp = 0x1000},
     .memoryBefore = {{0x1000, 0x78}, {0x1001, 0x56}}, .after = {.hl = 0x5678}, .pc = 0x2001, .ticks = 16,
     .memoryAfter = {{0x1000, 0x78}, {0x1001, 0x56}}},
    {.name = "Sphl", .code = {0xF9}, .before = {.hl = 0x4321}, .after = {.sp = 0x4321}, .pc = 0x2001, .ticks = 6},
    {.name = "Pchl", .code = {0xE9}, .before = {.hl = 0x4321}, .pc = 0x4321, .ticks = 6},
    {.name = "Jmp", .code = {0xC3, 0x00, 0x40}, .pc = 0x4000, .ticks = 10},
    {.name = "JnzTaken", .code = {0xC2, 0x00, 0x40}, .pc = 0x4000, .ticks = 10},
    {.name = "JnzNotTaken", .code = {0xC2, 0x00, 0x40}, .before = {.f = FLAG_Z}, .pc = 0x2003, .ticks = 7},
    {.name = "JpeTaken", .code = {0xEA, 0x00, 0x40}, .before = {.f = FLAG_P}, .pc = 0x4000, .ticks = 10},
    {.name = "JmNotTaken", .code = {0xFA, 0x00, 0x40}, .before = {.f = 0x7F}, .pc = 0x2003, .ticks = 7},
    {.name = "Call", .code = {0xCD, 0x00, 0x40}, .before = {.sp = 0x8000}, .after = {.sp = 0x7FFE},
     .pc = 0x4000, .ticks = 18, .memoryAfter = {{0x7FFF, 0x20}, {0x7FFE, 0x03}}},
    {.name = "CallAtFFFEReturnsToOne", .code = {0xCD, 0x00, 0x40}, .at = 0xFFFE, .before = {.sp = 0x8000},
     .after = {.sp = 0x7FFE}, .pc = 0x4000, .ticks = 18, .memoryAfter = {{0x7FFF, 0x00}, {0x7FFE, 0x01}}},
    {.name = "CcTaken", .code = {0xDC, 0x00, 0x40}, .before = {.f = FLAG_CY, .sp = 0x8000},
     .after = {.sp = 0x7FFE}, .pc = 0x4000, .ticks = 18, .memoryAfter = {{0x7FFF, 0x20}, {0x7FFE, 0x03}}},
    {.name = "CcNotTaken", .code = {0xDC, 0x00, 0x40}, .before = {.sp = 0x8000}, .pc = 0x2003, .ticks = 9,
     .memoryAfter = {{0x7FFF, 0x00}}},
    {.name = "Ret", .code = {0xC9}, .before = {.sp = 0x8000}, .memoryBefore = {{0x8000, 0x00}, {0x8001, 0x40}},
     .after = {.sp = 0x8002}, .pc = 0x4000, .ticks = 10},
    {.name = "RzTaken", .code = {0xC8}, .before = {.f = FLAG_Z, .sp = 0x8000},
     .memoryBefore = {{0x8000, 0x00}, {0x8001, 0x40}}, .after = {.sp = 0x8002}, .pc = 0x4000, .ticks = 12},
    {.name = "RzNotTaken", .code = {0xC8}, .before = {.sp = 0x8000}, .pc = 0x2001, .ticks = 6},
    {.name = "RpoTaken", .code = {0xE0}, .before = {.f = 0xFB, .sp = 0x8000},
     .memoryBefore = {{0x8000, 0x00}, {0x8001, 0x40}}, .after = {.sp = 0x8002}, .pc = 0x4000, .ticks = 12},
    {.name = "Rst7", .code = {0xFF}, .before = {.sp = 0x8000}, .after = {.sp = 0x7FFE}, .pc = 0x0038, .ticks = 12,
     .memoryAfter = {{0x7FFF, 0x20}, {0x7FFE, 0x01}}},
    {.name = "Rst1", .code = {0xCF}, .before = {.sp = 0x8000}, .after = {.sp = 0x7FFE}, .pc = 0x0008, .ticks = 12},
    {.name = "HltStaysPut", .code = {0x76}, .pc = 0x2000, .ticks = 5},
};

// The undocumented opcodes. DsubBorrows computes 2000h - C6D0h, which wraps to 5930h with CY set.
// DsubEqual sets Z and P, clears S and CY, and keeps AC, X5, V and bit 3. Arhl shifts 8001h right
// arithmetically to C000h, moving bit 0 into CY. Rdel rotates DE left through CY: 8001h with CY
// set becomes 0003h. Ldhi and Ldsi add the operand FFh unsigned, so FFF0h + FFh wraps to 00EFh.
// RSTV goes to 0040h only when V is set and takes 6 T-states either way.
const StepCase kUndocumentedCases[] = {
    {.name = "DsubEqual", .code = {0x08}, .before = {.f = FLAG_AC | FLAG_X5 | FLAG_V | 0x08 | FLAG_S | FLAG_CY,
                                                     .bc = 0x1234, .hl = 0x1234},
     .after = {.f = FLAG_Z | FLAG_P | FLAG_AC | FLAG_X5 | FLAG_V | 0x08, .hl = 0x0000}, .pc = 0x2001, .ticks = 10},
    {.name = "DsubBorrows", .code = {0x08}, .before = {.bc = 0xC6D0, .hl = 0x2000},
     .after = {.f = FLAG_CY | FLAG_P, .hl = 0x5930}, .pc = 0x2001, .ticks = 10},
    {.name = "DsubNegative", .code = {0x08}, .before = {.bc = 0x0002, .hl = 0x0001},
     .after = {.f = FLAG_S | FLAG_P | FLAG_CY, .hl = 0xFFFF}, .pc = 0x2001, .ticks = 10},
    {.name = "DsubOddParity", .code = {0x08}, .before = {.f = FLAG_P, .bc = 0x0001, .hl = 0x0101},
     .after = {.f = 0, .hl = 0x0100}, .pc = 0x2001, .ticks = 10},
    {.name = "Arhl", .code = {0x10}, .before = {.f = FLAG_Z, .hl = 0x8001},
     .after = {.f = FLAG_Z | FLAG_CY, .hl = 0xC000}, .pc = 0x2001, .ticks = 7},
    {.name = "ArhlClearsCarry", .code = {0x10}, .before = {.f = FLAG_CY, .hl = 0x4002},
     .after = {.f = 0, .hl = 0x2001}, .pc = 0x2001, .ticks = 7},
    {.name = "RdelSetsCarryAndV", .code = {0x18}, .before = {.f = FLAG_CY, .de = 0x8001},
     .after = {.f = FLAG_CY | FLAG_V, .de = 0x0003}, .pc = 0x2001, .ticks = 10},
    {.name = "RdelClearsCarryAndV", .code = {0x18}, .before = {.f = FLAG_V | FLAG_Z, .de = 0x4000},
     .after = {.f = FLAG_Z, .de = 0x8000}, .pc = 0x2001, .ticks = 10},
    {.name = "LdhiAddsWithoutSign", .code = {0x28, 0xFF}, .before = {.f = 0xFF, .hl = 0x1000},
     .after = {.de = 0x10FF}, .pc = 0x2002, .ticks = 10},
    {.name = "LdsiWraps", .code = {0x38, 0xFF}, .before = {.sp = 0xFFF0}, .after = {.de = 0x00EF},
     .pc = 0x2002, .ticks = 10},
    {.name = "RstvWithV", .code = {0xCB}, .before = {.f = FLAG_V, .sp = 0x8000}, .after = {.sp = 0x7FFE},
     .pc = 0x0040, .ticks = 6, .memoryAfter = {{0x7FFF, 0x20}, {0x7FFE, 0x01}}},
    {.name = "RstvWithoutV", .code = {0xCB}, .before = {.f = 0xFD, .sp = 0x8000}, .pc = 0x2001, .ticks = 6},
    {.name = "Shlx", .code = {0xD9}, .before = {.de = 0x3000, .hl = 0xABCD}, .pc = 0x2001, .ticks = 10,
     .memoryAfter = {{0x3000, 0xCD}, {0x3001, 0xAB}}},
    {.name = "Lhlx", .code = {0xED}, .before = {.de = 0xFFFF}, .memoryBefore = {{0xFFFF, 0x34}, {0x0000, 0x12}},
     .after = {.hl = 0x1234}, .pc = 0x2001, .ticks = 10},
    {.name = "Jnx5Jumps", .code = {0xDD, 0x00, 0x40}, .before = {.f = 0xDF}, .pc = 0x4000, .ticks = 10},
    {.name = "Jnx5FallsThrough", .code = {0xDD, 0x00, 0x40}, .before = {.f = FLAG_X5}, .pc = 0x2003, .ticks = 7},
    {.name = "Jx5Jumps", .code = {0xFD, 0x00, 0x40}, .before = {.f = FLAG_X5}, .pc = 0x4000, .ticks = 10},
    {.name = "Jx5FallsThrough", .code = {0xFD, 0x00, 0x40}, .before = {.f = 0xDF}, .pc = 0x2003, .ticks = 7},
};

// The case name becomes the gtest parameter name, so it has to be a valid identifier and unique
// within its instantiation.
std::string CaseName(const testing::TestParamInfo<StepCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Transfers, StepCaseTest, testing::ValuesIn(kTransferCases), CaseName);
INSTANTIATE_TEST_SUITE_P(PairsAndRotates, StepCaseTest, testing::ValuesIn(kPairAndRotateCases), CaseName);
INSTANTIATE_TEST_SUITE_P(StackAndBranches, StepCaseTest, testing::ValuesIn(kStackAndBranchCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Undocumented, StepCaseTest, testing::ValuesIn(kUndocumentedCases), CaseName);

// The 8085's instruction lengths, written out: every opcode that does not
// branch leaves PC that many bytes further on.
int IntelLength(int op) {
    // The three-byte opcodes include JNX5 (DDh) and JX5 (FDh), and the two-byte ones include IN,
    // OUT and the DE-loading 28h and 38h. Any opcode not listed counts as one byte.
    static const int kThreeByte[] = {0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A, 0xC3, 0xCD, 0xDD, 0xFD,
                                     0xC2, 0xCA, 0xD2, 0xDA, 0xE2, 0xEA, 0xF2, 0xFA,
                                     0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC};
    static const int kTwoByte[] = {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0xC6, 0xCE,
                                   0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB, 0x28, 0x38};
    for (int o : kThreeByte)
        if (o == op) return 3;
    for (int o : kTwoByte)
        if (o == op) return 2;
    return 1;
}

// Calls Execute directly with the operand bytes 00h and 40h, so a taken branch would land on
// 4000h. A fall-through must leave PC at 2000h plus the opcode's length.
TEST(Execute, EveryOpcodeThatFallsThroughAdvancesPcByItsLength) {
    ResetDeviceTables();
    // JMP, CALL, RET, PCHL, HLT and the eight RSTs never fall through, so their PC is not a
    // length.
    const int kAlwaysBranch[] = {0xC3, 0xCD, 0xC9, 0xE9, 0x76, 0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF};
    for (int op = 0; op < 256; ++op) {
        bool skip = false;
        for (int b : kAlwaysBranch) skip = skip || b == op;
        if (skip) continue;
        // Conditions with an odd field (Z, C, PE, M) fail with F = 0, the
        // others with F = all but V, so RSTV (V clear) falls through too;
        // JNX5 needs X5 set, JX5 X5 clear.
        uint8_t f = ((op >> 3) & 1) ? 0x00 : static_cast<uint8_t>(0xFF & ~FLAG_V);
        if (op == 0xDD) f = FLAG_X5;
        // FDh and CBh already have bit 3 set, so this only makes their F = 0 explicit.
        if (op == 0xFD || op == 0xCB) f = 0x00;
        // A new machine for each opcode, so nothing left by the previous opcode can affect the
        // next one.
        CMachine machine(0);
        machine.m_PC = 0x2000;
        machine.m_SP = 0x8000;
        machine.m_F = f;
        machine.Execute(static_cast<uint8_t>(op), 0x00, 0x40);
        EXPECT_EQ(machine.m_PC, 0x2000 + IntelLength(op)) << "opcode " << op;
    }
}

// X5 and V belong to DAA, RDEL (V only) and POP PSW, bit 3 to DAA and POP
// PSW: every other opcode leaves all three as they were, set or clear, with
// the documented flags and the operands varied.
TEST(Execute, OnlyDaaRdelAndPopPswTouchX5VAndBit3) {
    ResetDeviceTables();
    // The three bits under test: X5, V and bit 3.
    constexpr uint8_t kBits = FLAG_X5 | FLAG_V | 0x08;
    CMachine machine(0);
    // A single machine is reused across all opcodes. PC and SP are reset on each pass, but memory
    // written by earlier stores or pushes carries over.
    for (int op = 0; op < 256; ++op) {
        if (op == 0x27 || op == 0xF1) continue;  // DAA, POP PSW
        // For RDEL only X5 and bit 3 must survive, since it legitimately writes V.
        const uint8_t owned = op == 0x18 ? static_cast<uint8_t>(FLAG_X5 | 0x08) : kBits;  // RDEL writes V
        for (uint8_t documented : {uint8_t{0x00}, uint8_t{0xD5}}) {
            for (uint8_t bits : {uint8_t{0x00}, kBits}) {
                // The same value fills A, BC, DE and HL, and its low byte is also the operand, so
                // both the register and the immediate forms see it.
                for (uint16_t value : {uint16_t{0x0000}, uint16_t{0x8F0F}, uint16_t{0xFFFF}}) {
                    machine.m_PC = 0x2000;
                    machine.m_SP = 0x8000;
                    machine.m_A = static_cast<uint8_t>(value);
                    machine.m_BC = machine.m_DE = machine.m_HL = value;
                    machine.m_F = static_cast<uint8_t>(documented | bits);
                    machine.Execute(static_cast<uint8_t>(op), static_cast<uint8_t>(value), 0x40);
                    // Only the owned bits are compared: they must come out exactly as they were
                    // set going in, whether all clear or all set.
                    EXPECT_EQ(machine.m_F & owned, bits & owned)
                        << "opcode " << op << " F " << int(documented | bits) << " operands " << value;
                }
            }
        }
    }
}

// Execute returns 1 for LXI SP (31h) alone and -1 for every other opcode.
TEST(Execute, ReturnsOneAfterLxiSpOnly) {
    ResetDeviceTables();
    for (int op = 0; op < 256; ++op) {
        CMachine machine(0);
        machine.m_PC = 0x2000;
        machine.m_SP = 0x8000;
        EXPECT_EQ(machine.Execute(static_cast<uint8_t>(op), 0x00, 0x40), op == 0x31 ? 1 : -1) << "opcode " << op;
    }
    // A default machine runs LXI SP at 2000h and then the LXI H that follows at 2003h. Step
    // reports 1 for the first and -1 for the second.
    CMachine machine;
    machine.m_memory.PokeByte(0x2000, 0x31);
    machine.m_memory.PokeByte(0x2003, 0x21);
    machine.m_PC = 0x2000;
    EXPECT_EQ(machine.Step(), 1);
    EXPECT_EQ(machine.Step(), -1);
}

// RST n is opcode C7h + 8n and jumps to 8n; for example, RST 5 is EFh and goes to 0028h. Each one
// pushes 2001h, the byte after the one-byte RST, and costs 12 T-states.
TEST(Execute, EachRestartPushesTheNextAddressAndGoesToItsVector) {
    ResetDeviceTables();
    for (int n = 0; n < 8; ++n) {
        CMachine machine(0);
        machine.m_PC = 0x2000;
        machine.m_SP = 0x8000;
        machine.Execute(static_cast<uint8_t>(0xC7 + 8 * n), 0x00, 0x40);
        EXPECT_EQ(machine.m_PC, 8 * n) << "RST " << n;
        EXPECT_EQ(machine.m_SP, 0x7FFE) << "RST " << n;
        EXPECT_EQ(machine.m_memory.ReadByte(0x7FFE), 0x01) << "RST " << n;
        EXPECT_EQ(machine.m_memory.ReadByte(0x7FFF), 0x20) << "RST " << n;
        EXPECT_EQ(machine.m_lastInstrTicks, 12) << "RST " << n;
    }
}

// A subroutine called by CALL, a taken Ccc, RST or a taken RSTV returns to the
// instruction after the calling one.
TEST(Execute, SubroutinesReturnAfterTheCallingInstruction) {
    // Each entry gives a calling instruction, the flags that make it branch, and where it goes. CP
    // (F4h) is taken with S clear, and RSTV is taken with V set.
    ResetDeviceTables();
    struct Call {
        std::vector<uint8_t> code;
        uint8_t f;
        uint16_t target;
    };
    const Call calls[] = {{{0xCD, 0x00, 0x40}, 0x00, 0x4000},
                          {{0xF4, 0x00, 0x40}, 0x00, 0x4000},  // CP with S clear
                          {{0xEF}, 0x00, 0x0028},              // RST 5
                          {{0xCB}, FLAG_V, 0x0040}};           // RSTV
    for (const Call& call : calls) {
        CMachine machine(0);
        for (std::size_t i = 0; i < call.code.size(); ++i)
            machine.m_memory.PokeByte(static_cast<uint16_t>(0x2000 + i), call.code[i]);
        // A RET (C9h) is placed at each target; PokeByte can put it in ROM, as for RST 5 at 0028h.
        machine.m_memory.PokeByte(call.target, 0xC9);
        machine.m_PC = 0x2000;
        machine.m_SP = 0x8000;
        machine.m_F = call.f;
        // The first Step must reach the target. The second, the RET, must return to 2000h plus the
        // caller's length with SP back at 8000h, which shows the push and the pop balance.
        machine.Step();
        ASSERT_EQ(machine.m_PC, call.target);
        machine.Step();
        EXPECT_EQ(machine.m_PC, 0x2000 + call.code.size()) << "opcode " << int(call.code[0]);
        EXPECT_EQ(machine.m_SP, 0x8000);
    }
}

}  // namespace
