// The run worker's pass with "No Delay" (step, breakpoint tables, pacing test,
// the machine lock once per batch) against bare CMachine::Step on the same
// program: a loop of memory reads and writes, arithmetic, a call and a return.
#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "shell/document.h"

namespace {
constexpr uint16_t kStart = 0x2000;
constexpr uint16_t kEnd = 0x2016;

void LoadProgram(CMemory& memory) {
    const uint8_t program[] = {
        0x31, 0x00, 0xF0,  // 2000 LXI SP,F000h
        0x01, 0xFF, 0xFF,  // 2003 LXI B,FFFFh
        0x21, 0x00, 0x30,  // 2006 LXI H,3000h
        0x7E,              // 2009 MOV A,M
        0x81,              // 200A ADD C
        0x77,              // 200B MOV M,A
        0x23,              // 200C INX H
        0xCD, 0x20, 0x20,  // 200D CALL 2020h
        0x0B,              // 2010 DCX B
        0x78,              // 2011 MOV A,B
        0xB1,              // 2012 ORA C
        0xC2, 0x06, 0x20,  // 2013 JNZ 2006h
        0xC3, 0x16, 0x20,  // 2016 JMP 2016h
    };
    const uint8_t subroutine[] = {0xE5, 0x2B, 0xE1, 0xC9};  // 2020 PUSH H; DCX H; POP H; RET
    for (size_t i = 0; i < sizeof program; ++i) memory.PokeByte(static_cast<uint16_t>(kStart + i), program[i]);
    for (size_t i = 0; i < sizeof subroutine; ++i) memory.PokeByte(static_cast<uint16_t>(0x2020 + i), subroutine[i]);
}

void BareStep(benchmark::State& state) {
    auto machine = std::make_unique<CMachine>();
    LoadProgram(machine->m_memory);
    int64_t instructions = 0;
    for (auto _ : state) {
        machine->m_PC = kStart;
        while (machine->m_PC != kEnd) {
            machine->Step();
            ++instructions;
        }
    }
    state.SetItemsProcessed(instructions);
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BareStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void WorkerNoDelay(benchmark::State& state) {
    auto doc = std::make_unique<COrvelDoc>();
    LoadProgram(doc->LockMachine().Machine().m_memory);
    doc->LockMachine().BreakpointStates()[kEnd] = BP_ACTIVE;
    doc->m_speedDlg.m_noDelayButton->click();
    int64_t instructions = 0;
    int64_t perRun = 0;
    {
        CMachine counter;
        LoadProgram(counter.m_memory);
        counter.m_PC = kStart;
        while (counter.m_PC != kEnd) {
            counter.Step();
            ++perRun;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            MachineLock lock = doc->LockMachine();
            lock.Machine().m_PC = kStart;
        }
        QCoreApplication::processEvents();  // the refresh the last stop posted
        state.ResumeTiming();
        doc->OnRun();
        doc->WaitForWorker();
        instructions += perRun;
    }
    if (doc->LockMachine().Machine().m_PC != kEnd) state.SkipWithError("the worker did not stop at the end of the program");
    state.SetItemsProcessed(instructions);
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    doc->OnCloseDocument();
}
BENCHMARK(WorkerNoDelay)->Unit(benchmark::kMillisecond)->UseRealTime();
// How long the GUI waits for the machine lock while a run goes on with "No
// Delay": at most one batch of the worker. Between two requests the worker
// runs undisturbed for half a millisecond, so each request finds it inside a
// batch, as a paint or an edit would. The time of an iteration is the wait
// alone; the median and the 99th percentile are reported beside it.
void GuiLockDuringRun(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto doc = std::make_unique<COrvelDoc>();
    LoadProgram(doc->LockMachine().Machine().m_memory);
    doc->LockMachine().Machine().m_memory.PokeByte(kEnd + 1, 0x06);  // JMP 2006h: the loop never ends
    doc->m_speedDlg.m_noDelayButton->click();
    doc->LockMachine().Machine().m_PC = kStart;
    doc->OnRun();
    std::vector<double> waits;
    waits.reserve(static_cast<size_t>(state.max_iterations));
    uint32_t lastTicks = doc->LockMachine().Machine().m_ticks;
    int64_t ranBetween = 0;  // requests after which the worker had stepped on
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const Clock::time_point asked = Clock::now();
        MachineLock lock = doc->LockMachine();
        const double wait = std::chrono::duration<double>(Clock::now() - asked).count();
        state.SetIterationTime(wait);
        waits.push_back(wait);
        const uint32_t ticks = lock.Machine().m_ticks;
        ranBetween += ticks != lastTicks;
        lastTicks = ticks;
    }
    doc->OnCloseDocument();
    if (ranBetween * 2 < state.iterations()) {
        state.SkipWithError("the worker did not run between the requests");
        return;
    }
    std::sort(waits.begin(), waits.end());
    const auto at = [&](double fraction) { return waits[static_cast<size_t>(fraction * (waits.size() - 1))] * 1e6; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}
BENCHMARK(GuiLockDuringRun)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
}  // namespace
