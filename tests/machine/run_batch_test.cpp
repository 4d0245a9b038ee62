// CMachine::RunBatch, the run's inner loop: arrivals counted and stops by the
// breakpoint table, the test of PC before the first step, the T-state budget,
// the run flag, interrupts taken inside a batch, and the same machine states
// as Step on a real program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_tables.h"
#include "machine/machine.h"
#include "tests/machine/cpm_harness.h"

namespace {

constexpr uint8_t kCount = 2;  // any non-zero state other than the stop

class RunBatchTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDeviceTables();
        // 2000 NOP; 2001 NOP; 2002 NOP; 2003 JMP 2000h
        const uint8_t loop[] = {0x00, 0x00, 0x00, 0xC3, 0x00, 0x20};
        for (std::size_t i = 0; i < sizeof loop; ++i)
            m_machine.m_memory.PokeByte(static_cast<uint16_t>(0x2000 + i), loop[i]);
        m_machine.m_PC = 0x2000;
        m_machine.m_SP = 0x8000;
    }

    CMachine::BatchEnd Run(uint32_t budget = 1'000'000, bool stepFirst = true) {
        return m_machine.RunBatch(budget, stepFirst, m_states.get(), m_hits.get(), m_keepRunning);
    }

    CMachine m_machine;
    std::unique_ptr<uint8_t[]> m_states = std::make_unique<uint8_t[]>(65536);
    std::unique_ptr<uint32_t[]> m_hits = std::make_unique<uint32_t[]>(65536);
    std::atomic<int32_t> m_keepRunning{1};
};

TEST_F(RunBatchTest, CountsEveryArrivalAndStopsBeforeTheStopInstruction) {
    m_states[0x2001] = kCount;
    m_states[0x2003] = CMachine::kBreakpointStop;

    EXPECT_EQ(Run(), CMachine::BatchEnd::Breakpoint);
    EXPECT_EQ(m_machine.m_PC, 0x2003);
    EXPECT_EQ(m_machine.m_ticks, 12u);  // three NOPs; the JMP has not run
    EXPECT_EQ(m_hits[0x2001], 1u);
    EXPECT_EQ(m_hits[0x2003], 1u);

    // Started on the stop, the batch executes it and stops on the next arrival.
    EXPECT_EQ(Run(), CMachine::BatchEnd::Breakpoint);
    EXPECT_EQ(m_machine.m_PC, 0x2003);
    EXPECT_EQ(m_machine.m_ticks, 12u + 10u + 12u);
    EXPECT_EQ(m_hits[0x2001], 2u);
    EXPECT_EQ(m_hits[0x2003], 2u);
    EXPECT_EQ(m_hits[0x2000], 0u);  // state 0: never counted
    EXPECT_EQ(m_hits[0x2002], 0u);
}

TEST_F(RunBatchTest, WithoutStepFirstTestsPcBeforeAnything) {
    m_states[0x2000] = CMachine::kBreakpointStop;
    EXPECT_EQ(Run(1'000'000, false), CMachine::BatchEnd::Breakpoint);
    EXPECT_EQ(m_machine.m_PC, 0x2000);
    EXPECT_EQ(m_machine.m_ticks, 0u);
    EXPECT_EQ(m_hits[0x2000], 1u);

    // A counting state there is counted; the run flag is read after that
    // first test as after every instruction.
    m_states[0x2000] = kCount;
    m_keepRunning.store(0);
    EXPECT_EQ(Run(1'000'000, false), CMachine::BatchEnd::StopRequested);
    EXPECT_EQ(m_hits[0x2000], 2u);
    EXPECT_EQ(m_machine.m_ticks, 0u);
    EXPECT_EQ(Run(1'000'000, true), CMachine::BatchEnd::StopRequested);
    EXPECT_EQ(m_machine.m_ticks, 4u);
}

TEST_F(RunBatchTest, EndsAtTheFirstInstructionThatPassesTheBudget) {
    struct Case {
        uint32_t budget;
        uint32_t ticks;  // NOP NOP NOP JMP = 4 8 12 22, then 26 30 34 44
    };
    for (const Case c : {Case{0, 4}, Case{3, 4}, Case{4, 8}, Case{11, 12}, Case{12, 22}, Case{30, 34}}) {
        SetUp();
        m_machine.m_ticks = 0xFFFFFFF0u;  // the budget is taken across the wrap
        EXPECT_EQ(Run(c.budget), CMachine::BatchEnd::TicksSpent) << c.budget;
        EXPECT_EQ(m_machine.m_ticks - 0xFFFFFFF0u, c.ticks) << c.budget;
    }
}

TEST_F(RunBatchTest, InterruptsAreTakenInsideABatch) {
    m_states[0x0024] = CMachine::kBreakpointStop;  // the TRAP vector
    m_states[0x2002] = CMachine::kBreakpointStop;
    StoreInterruptWord(Trap, 1);
    EXPECT_EQ(Run(), CMachine::BatchEnd::Breakpoint);
    EXPECT_EQ(m_machine.m_PC, 0x0024);
    EXPECT_EQ(m_machine.m_ticks, 4u + 5u);
    EXPECT_EQ(LoadInterruptWord(Trap), 0);

    // A hold time runs down by every instruction of the batch.
    m_machine.m_PC = 0x2000;
    StoreInterruptWord(Rst55, 100);
    EXPECT_EQ(Run(), CMachine::BatchEnd::Breakpoint);
    EXPECT_EQ(m_machine.m_PC, 0x2002);
    EXPECT_EQ(LoadInterruptWord(Rst55), 92);
}

// The batch reaches the same states as one Step at a time, over the
// exerciser's mix of instructions.
TEST(RunBatchProgram, MatchesStepOnTheExerciser) {
    ResetDeviceTables();
    const std::string path = cpm::TestDataPath("8080EXM.COM");
    const std::vector<uint8_t> image = cpm::ReadProgram(path);
    if (image.empty()) GTEST_SKIP() << "CPU test program not found: " << path;

    auto stepped = std::make_unique<CMachine>(0);
    auto batched = std::make_unique<CMachine>(0);
    cpm::Load(*stepped, image);
    cpm::Load(*batched, image);
    auto states = std::make_unique<uint8_t[]>(65536);
    auto hits = std::make_unique<uint32_t[]>(65536);
    const std::atomic<int32_t> keepRunning{1};

    for (int batch = 0; batch < 200; ++batch) {
        ASSERT_EQ(batched->RunBatch(5000, true, states.get(), hits.get(), keepRunning),
                  CMachine::BatchEnd::TicksSpent);
        // A batch of 5000 T-states holds at most 1251 instructions.
        for (int steps = 0; stepped->m_ticks != batched->m_ticks; ++steps) {
            ASSERT_LT(steps, 1251) << "stepping passed the batch's end " << batch;
            stepped->Step();
        }
        ASSERT_EQ(stepped->m_PC, batched->m_PC) << batch;
        ASSERT_EQ(stepped->m_SP, batched->m_SP) << batch;
        ASSERT_EQ(stepped->m_A, batched->m_A) << batch;
        ASSERT_EQ(stepped->m_F, batched->m_F) << batch;
        ASSERT_EQ(stepped->m_BC, batched->m_BC) << batch;
        ASSERT_EQ(stepped->m_DE, batched->m_DE) << batch;
        ASSERT_EQ(stepped->m_HL, batched->m_HL) << batch;
        ASSERT_EQ(stepped->m_lastInstrTicks, batched->m_lastInstrTicks) << batch;
    }
    for (int a = 0; a < 0x10000; ++a)
        ASSERT_EQ(stepped->m_memory.ReadByte(static_cast<uint16_t>(a)), batched->m_memory.ReadByte(static_cast<uint16_t>(a)))
            << a;
}

}  // namespace
