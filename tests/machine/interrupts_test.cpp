// The interrupt inputs as the CPU sees them: hold-time countdown, priorities,
// the instruction after EI, acceptance costs, RIM and SIM, HLT, and INTR with
// an instruction the CPU cannot take.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_tables.h"
#include "machine/device_error.h"
#include "machine/machine.h"

namespace {

using Lines = std::array<int32_t, kInterruptWordCount>;  // Trap Rst75 Rst65 Rst55 Intr IntrOpcode IntrAddress

// Each message given to the device error hook is appended here, so a test can count reports and
// compare their text; SetUp empties it before every test.
std::vector<std::string> g_deviceErrors;
void RecordDeviceError(const char* message) { g_deviceErrors.emplace_back(message); }

// Writes all kInterruptWordCount words in index order, so the array positions follow the order
// named beside Lines.
void SetLines(const Lines& lines) {
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, lines[w]);
}
Lines GetLines() {
    Lines lines{};
    for (int w = 0; w < kInterruptWordCount; ++w) lines[w] = LoadInterruptWord(w);
    return lines;
}

class InterruptTest : public testing::Test {
protected:
    // Resetting the device tables first keeps interrupt words from an earlier test from reaching
    // this one. PC starts at 2000h and SP at 8000h, so any push lands at 7FFEh and 7FFFh.
    void SetUp() override {
        ResetDeviceTables();
        g_deviceErrors.clear();
        SetDeviceErrorHook(&RecordDeviceError);
        m_machine.m_PC = 0x2000;  // memory is all NOPs
        m_machine.m_SP = 0x8000;
    }
    // The hook is removed before the tables are reset, so reports from later tests are not
    // recorded into g_deviceErrors.
    void TearDown() override {
        SetDeviceErrorHook(nullptr);
        ResetDeviceTables();
    }

    // Bytes go to consecutive addresses from at, and the 16-bit counter wraps past FFFFh.
    void Code(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m_machine.m_memory.PokeByte(at++, b);
    }
    // Reads the little-endian word at SP, low byte first: a pushed 2001h reads 01h at SP and 20h
    // at SP+1.
    uint16_t TopOfStack() const {
        return static_cast<uint16_t>(m_machine.m_memory.ReadByte(m_machine.m_SP) |
                                     m_machine.m_memory.ReadByte(static_cast<uint16_t>(m_machine.m_SP + 1)) << 8);
    }

    CMachine m_machine;
};

// One NOP at 2000h with the given lines, enable and mask.
struct AcceptanceCase {
    const char* name;
    Lines before;
    int32_t enabled;
    uint8_t mask;
    uint16_t pc;                    // after the NOP and any acceptance
    std::optional<uint16_t> pushed; // nothing pushed: SP stays at 8000h
    // The acceptance share here is 5 for TRAP and the RST lines, 3 for an INTR restart and 12 for
    // an INTR CALL, taken from the cases below.
    uint32_t ticks;                 // the NOP's 4 plus the acceptance
    Lines after;
};

class AcceptanceTest : public InterruptTest, public testing::WithParamInterface<AcceptanceCase> {};

// Each case runs a single NOP at 2000h, so every difference from the before-state comes from that
// one step and any acceptance that follows it.
TEST_P(AcceptanceTest, AfterOneNop) {
    const AcceptanceCase& c = GetParam();
    SetLines(c.before);
    m_machine.m_bInterruptEnable = c.enabled;
    m_machine.m_interruptMask = c.mask;

    // Every case expects -1, whether or not an interrupt was taken.
    EXPECT_EQ(m_machine.Step(), -1);

    EXPECT_EQ(m_machine.m_PC, c.pc);
    EXPECT_EQ(m_machine.m_ticks, c.ticks);
    EXPECT_EQ(m_machine.m_lastInstrTicks, 4);  // overheads go to m_ticks only
    // An accepted interrupt pushes the return address and clears the enable; a case without one
    // leaves both SP and the enable as they were.
    if (c.pushed) {
        EXPECT_EQ(m_machine.m_SP, 0x7FFE);
        EXPECT_EQ(TopOfStack(), *c.pushed);
        EXPECT_EQ(m_machine.m_bInterruptEnable, 0);
    } else {
        EXPECT_EQ(m_machine.m_SP, 0x8000);
        EXPECT_EQ(m_machine.m_bInterruptEnable, c.enabled);
    }
    // The whole array is compared, so the countdowns and the words that must stay untouched are
    // checked together.
    EXPECT_EQ(GetLines(), c.after);
    EXPECT_TRUE(g_deviceErrors.empty());
}

// Worked numbers: a held line counts down by the NOP's 4 and then by the acceptance cost, so Rst65
// at 100 ends at 100-4-5 = 91. Rst65 at 4 reaches 0 before the check and is not taken, while at 5
// it is taken and ends at 1-5 = -4. The INTR CALL costs 4+12 = 16 and jumps to the low 16 bits of
// 12345h, that is 2345h. Negative hold times are left as they are, and INT32_MAX simply drops by
// 4.
const AcceptanceCase kAcceptanceCases[] = {
    {"TrapWhileDisabled", {1, 0, 0, 0, 0, 0, 0}, 0, 7, 0x0024, 0x2001, 9, {0, 0, 0, 0, 0, 0, 0}},
    {"TrapBeforeRst75", {1, 1, 0, 0, 0, 0, 0}, 1, 0, 0x0024, 0x2001, 9, {0, 1, 0, 0, 0, 0, 0}},
    {"TrapWordOtherThanOneIsIgnored", {2, 0, 0, 0, 0, 0, 0}, 1, 0, 0x2001, {}, 4, {2, 0, 0, 0, 0, 0, 0}},
    {"Rst65RunsOutDuringTheNop", {0, 0, 4, 0, 0, 0, 0}, 1, 0, 0x2001, {}, 4, {0, 0, 0, 0, 0, 0, 0}},
    {"Rst65StillHighIsTaken", {0, 0, 5, 0, 0, 0, 0}, 1, 0, 0x0034, 0x2001, 9, {0, 0, -4, 0, 0, 0, 0}},
    {"Rst75BeforeRst65", {0, 1, 100, 0, 0, 0, 0}, 1, 0, 0x003C, 0x2001, 9, {0, 0, 91, 0, 0, 0, 0}},
    {"MaskedRst65LetsRst55In", {0, 0, 100, 100, 0, 0, 0}, 1, MASK_RST65, 0x002C, 0x2001, 9,
     {0, 0, 91, 91, 0, 0, 0}},
    {"MaskedRst75StaysLatched", {0, 1, 0, 0, 0, 0, 0}, 1, MASK_RST75, 0x2001, {}, 4, {0, 1, 0, 0, 0, 0, 0}},
    {"Rst75WordOtherThanOneIsIgnored", {0, 3, 0, 0, 0, 0, 0}, 1, 0, 0x2001, {}, 4, {0, 3, 0, 0, 0, 0, 0}},
    {"MaskableLinesWaitWhileDisabled", {0, 1, 100, 100, 100, 0xC7, 0}, 0, 0, 0x2001, {}, 4,
     {0, 1, 96, 96, 96, 0xC7, 0}},
    {"IntrIgnoresTheMask", {0, 0, 0, 0, 100, 0xEF, 0}, 1, 7, 0x0028, 0x2001, 7, {0, 0, 0, 0, 93, 0xEF, 0}},
    {"IntrCallUsesLow16Bits", {0, 0, 0, 0, 100, 0xCD, 0x12345}, 1, 7, 0x2345, 0x2001, 16,
     {0, 0, 0, 0, 84, 0xCD, 0x12345}},
    {"IntrLastOfAll", {0, 0, 0, 50, 100, 0xFF, 0}, 1, 0, 0x002C, 0x2001, 9, {0, 0, 0, 41, 91, 0xFF, 0}},
    {"NegativeHoldTimesAreIdle", {0, 0, -3, -1, -10, 0xC7, 0}, 1, 0, 0x2001, {}, 4,
     {0, 0, -3, -1, -10, 0xC7, 0}},
    {"MostNegativeHoldTimesAreIdle", {0, 0, INT32_MIN, INT32_MIN, INT32_MIN, 0xC7, 0}, 1, 0, 0x2001, {}, 4,
     {0, 0, INT32_MIN, INT32_MIN, INT32_MIN, 0xC7, 0}},
    {"LargestHoldTimeCountsDown", {0, 0, INT32_MAX, 0, 0, 0, 0}, 0, 0, 0x2001, {}, 4,
     {0, 0, INT32_MAX - 4, 0, 0, 0, 0}},
    {"AcceptanceCountsDownEveryHeldLine", {1, 0, 100, 50, 20, 0, 0}, 0, 7, 0x0024, 0x2001, 9,
     {0, 0, 91, 41, 11, 0, 0}},
};

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Lines, AcceptanceTest, testing::ValuesIn(kAcceptanceCases),
                         [](const testing::TestParamInfo<AcceptanceCase>& info) { return std::string(info.param.name); });

// The TRAP is raised before EI runs, but it is taken only after the NOP that follows, so the
// address pushed is 2002h.
TEST_F(InterruptTest, TrapWaitsForTheInstructionAfterEi) {
    Code(0x2000, {0xFB, 0x00});  // EI; NOP
    StoreInterruptWord(Trap, 1);
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x2001);
    EXPECT_EQ(LoadInterruptWord(Trap), 1);
    EXPECT_EQ(m_machine.m_bInterruptEnable, 1);
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x0024);
    EXPECT_EQ(TopOfStack(), 0x2002);
    EXPECT_EQ(LoadInterruptWord(Trap), 0);
    EXPECT_EQ(m_machine.m_bInterruptEnable, 0);
}

// A line still high after its routine re-enables interrupts is taken again,
// but only after the instruction that follows EI.
TEST_F(InterruptTest, HeldLineIsTakenAgainOneInstructionAfterEi) {
    // The RST 5.5 line stays high for 1000 ticks, so it is still held when the routine's own EI
    // and NOP have run. Each acceptance pushes once: 2002h and then 002Eh, which leaves SP at
    // 8000h-4 = 7FFCh.
    Code(0x2000, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
    Code(0x002C, {0xFB, 0x00, 0xC9});  // EI; NOP; RET
    StoreInterruptWord(Rst55, 1000);
    m_machine.m_interruptMask = 0;
    m_machine.Step();  // EI
    EXPECT_EQ(m_machine.m_PC, 0x2001);
    m_machine.Step();  // NOP, then RST 5.5
    EXPECT_EQ(m_machine.m_PC, 0x002C);
    EXPECT_EQ(TopOfStack(), 0x2002);
    m_machine.Step();  // EI in the routine
    EXPECT_EQ(m_machine.m_PC, 0x002D);
    m_machine.Step();  // NOP, then RST 5.5 again
    EXPECT_EQ(m_machine.m_PC, 0x002C);
    EXPECT_EQ(TopOfStack(), 0x002E);
    EXPECT_EQ(m_machine.m_SP, 0x7FFC);
}

// The acceptance follows the jump, so the pushed address is the jump target. The ticks are 15,
// which is the jump's 10 plus the acceptance's 5.
TEST_F(InterruptTest, PushedAddressIsWhereTheInstructionLeftPc) {
    Code(0x2000, {0xC3, 0x00, 0x30});  // JMP 3000h
    StoreInterruptWord(Trap, 1);
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x0024);
    EXPECT_EQ(TopOfStack(), 0x3000);
    EXPECT_EQ(m_machine.m_ticks, 15u);
}

// SP still drops by two and the PC goes to 0024h, but the two bytes set below 1000h read back
// unchanged, so no return address can be found there.
TEST_F(InterruptTest, AcceptanceWithTheStackInRomLosesTheReturnAddress) {
    m_machine.m_SP = 0x1000;
    m_machine.m_memory.PokeByte(0x0FFF, 0xAA);
    m_machine.m_memory.PokeByte(0x0FFE, 0xBB);
    StoreInterruptWord(Trap, 1);
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x0024);
    EXPECT_EQ(m_machine.m_SP, 0x0FFE);
    EXPECT_EQ(m_machine.m_memory.ReadByte(0x0FFF), 0xAA);
    EXPECT_EQ(m_machine.m_memory.ReadByte(0x0FFE), 0xBB);
}

// A halted machine returns past its HLT: the address pushed is the HLT's + 1.
TEST_F(InterruptTest, HaltedMachineTakesRst55AndReturnsPastTheHlt) {
    // The ticks are 10: 5 for the HLT and 5 for the acceptance. Both amounts are taken off the RST
    // 5.5 hold, so 50 becomes 40.
    Code(0x2000, {0x76});
    StoreInterruptWord(Rst55, 50);
    m_machine.m_bInterruptEnable = 1;
    m_machine.m_interruptMask = 0;
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x002C);
    EXPECT_EQ(TopOfStack(), 0x2001);
    EXPECT_EQ(m_machine.m_ticks, 10u);
    EXPECT_EQ(LoadInterruptWord(Rst55), 40);
}

// While halted, each step costs 5 ticks and leaves PC on the HLT, which gives 4 for the EI plus
// 3*5. After the RET, execution resumes at the MVI that follows the HLT, and SP is back to 8000h.
TEST_F(InterruptTest, EiHltGoesOnAfterTheInterruptRoutine) {
    Code(0x2000, {0xFB, 0x76, 0x3E, 0x42, 0x76});  // EI; HLT; MVI A,42h; HLT
    Code(0x0024, {0xC9});                          // TRAP routine: RET
    m_machine.Step();  // EI
    for (int i = 0; i < 3; ++i) {
        m_machine.Step();  // halted: PC stays on the HLT
        EXPECT_EQ(m_machine.m_PC, 0x2001);
    }
    EXPECT_EQ(m_machine.m_ticks, 4u + 3 * 5);
    StoreInterruptWord(Trap, 1);  // a device raises TRAP while the CPU is halted
    m_machine.Step();
    EXPECT_EQ(m_machine.m_PC, 0x0024);
    EXPECT_EQ(TopOfStack(), 0x2002);
    m_machine.Step();  // RET
    EXPECT_EQ(m_machine.m_PC, 0x2002);
    m_machine.Step();  // MVI A,42h
    EXPECT_EQ(m_machine.m_A, 0x42);
    EXPECT_EQ(m_machine.m_PC, 0x2004);
    EXPECT_EQ(m_machine.m_SP, 0x8000);
}

// INTR with an instruction the CPU cannot take: the device error, interrupts
// disabled, and neither the stack nor the clock touched, however often it
// comes back.
TEST_F(InterruptTest, IntrWithUnusableOpcodeReportsAndPushesNothing) {
    // Sentinel bytes at 7FFEh and 7FFFh prove that nothing is pushed. The code alternates EI and
    // NOP so that each new report comes one instruction after an EI.
    Code(0x2000, {0x00, 0xFB, 0x00, 0xFB, 0x00});  // NOP; EI; NOP; EI; NOP
    m_machine.m_memory.PokeByte(0x7FFF, 0x5A);
    m_machine.m_memory.PokeByte(0x7FFE, 0xA5);
    SetLines({0, 0, 0, 0, 1000, 0x00, 0});
    m_machine.m_bInterruptEnable = 1;

    m_machine.Step();
    EXPECT_EQ(g_deviceErrors, std::vector<std::string>{kDeviceErrorText});
    EXPECT_EQ(m_machine.m_PC, 0x2001);
    EXPECT_EQ(m_machine.m_bInterruptEnable, 0);
    EXPECT_EQ(m_machine.m_ticks, 4u);
    // The INTR hold time loses only the NOP's 4 and stays high, which is why the request comes
    // back after every EI.
    EXPECT_EQ(LoadInterruptWord(Intr), 996);  // not cleared

    m_machine.Step();  // EI: nothing yet
    EXPECT_EQ(g_deviceErrors.size(), 1u);
    m_machine.Step();  // NOP: the error again
    EXPECT_EQ(g_deviceErrors.size(), 2u);
    m_machine.Step();
    m_machine.Step();
    EXPECT_EQ(g_deviceErrors.size(), 3u);

    EXPECT_EQ(m_machine.m_SP, 0x8000);
    EXPECT_EQ(m_machine.m_memory.ReadByte(0x7FFF), 0x5A);
    EXPECT_EQ(m_machine.m_memory.ReadByte(0x7FFE), 0xA5);
    EXPECT_EQ(m_machine.m_PC, 0x2005);
    // Five instructions at 4 ticks each give 20; no report adds anything to the clock.
    EXPECT_EQ(m_machine.m_ticks, 20u);
}

TEST_F(InterruptTest, IntrOpcodesTakenAreExactlyTheRestartsAndCall) {
    // The list includes 1C7h and -57, which is C7h sign-extended to 32 bits, to check that only
    // the exact byte values count, plus jump, return and NOP as opcodes the CPU refuses.
    for (int32_t opcode : {0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF, 0xCD, 0xC3, 0xC9, 0x1C7, -57, 0x00}) {
        g_deviceErrors.clear();
        // Reset alone does not clear the interrupt words, so SetLines below writes all seven of
        // them each time.
        m_machine.Reset();
        m_machine.m_PC = 0x2000;
        m_machine.m_SP = 0x8000;
        m_machine.m_bInterruptEnable = 1;
        SetLines({0, 0, 0, 0, 100, opcode, 0x4000});
        m_machine.Step();
        // Within C7h..FFh the top two bits are already set, so this test is the same as requiring
        // the low three bits all set. The target is then opcode & 38h: EFh goes to 0028h.
        const bool restart = opcode >= 0xC7 && opcode <= 0xFF && (opcode & 0xC7) == 0xC7;
        if (restart) {
            EXPECT_EQ(m_machine.m_PC, opcode & 0x38) << opcode;
        } else if (opcode == 0xCD) {
            EXPECT_EQ(m_machine.m_PC, 0x4000);
        } else {
            EXPECT_EQ(g_deviceErrors.size(), 1u) << opcode;
            EXPECT_EQ(m_machine.m_PC, 0x2001) << opcode;
        }
        // Each INTR request turns the enable off, whether it is taken or reported.
        EXPECT_EQ(m_machine.m_bInterruptEnable, 0) << opcode;
    }
}

struct RimCase {
    const char* name;
    uint8_t mask;
    int32_t enabled;
    Lines lines;
    uint8_t expected;
};

class RimTest : public InterruptTest, public testing::WithParamInterface<RimCase> {};

// The RIM opcode 20h runs with A preset to FFh, so every bit of the expected value must actually
// be written.
TEST_P(RimTest, ReadsMaskEnableAndPendingLines) {
    const RimCase& c = GetParam();
    Code(0x2000, {0x20});
    SetLines(c.lines);
    m_machine.m_interruptMask = c.mask;
    m_machine.m_bInterruptEnable = c.enabled;
    m_machine.m_A = 0xFF;
    m_machine.Step();
    EXPECT_EQ(m_machine.m_A, c.expected);
}

// In Example, mask 5, the enable as 08h, the RST 7.5 latch as 40h, a positive RST 6.5 hold as 20h
// and a positive RST 5.5 hold as 10h add up to 7Dh. A latch of 2, a negative hold and INTR show
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rim, RimTest,
    testing::Values(RimCase{"Example", 5, 1, {0, 1, 1, 7, 0, 0, 0}, 0x7D},
                    RimCase{"AfterReset", 7, 0, {0, 0, 0, 0, 0, 0, 0}, 0x07},
                    RimCase{"OnlyLatchOfExactlyOne", 0, 0, {0, 2, -5, 0, 9, 0, 0}, 0x00},
                    RimCase{"Rst55Pending", 0, 0, {0, 0, 0, 1, 0, 0, 0}, 0x10}),
    [](const testing::TestParamInfo<RimCase>& info) { return std::string(info.param.name); });

struct SimCase {
    const char* name;
    uint8_t a;
    uint8_t maskAfter;  // from 7
    int32_t rst75After; // from 1
};

class SimTest : public InterruptTest, public testing::WithParamInterface<SimCase> {};

// SIM (30h) runs with the RST 7.5 latch set to 1, and A must be left unchanged.
TEST_P(SimTest, SetsMaskAndResetsRst75) {
    const SimCase& c = GetParam();
    Code(0x2000, {0x30});
    StoreInterruptWord(Rst75, 1);
    m_machine.m_A = c.a;
    m_machine.Step();
    EXPECT_EQ(m_machine.m_interruptMask, c.maskAfter);
    EXPECT_EQ(LoadInterruptWord(Rst75), c.rst75After);
    EXPECT_EQ(m_machine.m_A, c.a);
}

// Bit 3 of A enables the mask write from bits 0-2, and bit 4 resets RST 7.5. So 1Ah sets the mask
// to 2 and resets, 0Dh sets the mask to 5 only, and E5h does neither.
INSTANTIATE_TEST_SUITE_P(Sim, SimTest,
                         testing::Values(SimCase{"MaskAndReset", 0x1A, 2, 0}, SimCase{"ResetOnly", 0x12, 7, 0},
                                         SimCase{"MaskOnly", 0x0D, 5, 1}, SimCase{"NeitherEnable", 0xE5, 7, 1},
                                         SimCase{"ResetAfterMaskedLatch", 0x10, 7, 0}),
                         [](const testing::TestParamInfo<SimCase>& info) { return std::string(info.param.name); });

// F holds D7h beforehand, so any flag change made by EI or DI would show.
TEST_F(InterruptTest, EiAndDiSetTheEnableWithoutFlags) {
    Code(0x2000, {0xFB, 0xF3});
    m_machine.m_F = 0xD7;
    m_machine.Step();
    EXPECT_EQ(m_machine.m_bInterruptEnable, 1);
    EXPECT_EQ(m_machine.m_lastInstrTicks, 4);
    m_machine.Step();
    EXPECT_EQ(m_machine.m_bInterruptEnable, 0);
    EXPECT_EQ(m_machine.m_F, 0xD7);
    EXPECT_EQ(m_machine.m_PC, 0x2002);
}

}  // namespace
