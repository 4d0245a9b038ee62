// The run worker's pass with "No Delay" (the machine's batch loop, the
// breakpoint tables, the pacing test, the machine lock once per batch) against
// bare CMachine::Step and the bare batch loop on the same program: a loop of
// memory reads and writes, arithmetic, a call and a return.
#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "shell/document.h"

namespace {
constexpr uint16_t kStart = 0x2000;
constexpr uint16_t kEnd = 0x201C;

// About 14 million instructions a run, so starting and joining the worker
// stays far below the figures compared.
void LoadProgram(CMemory& memory) {
    const uint8_t program[] = {
        0x31, 0x00, 0xF0,  // 2000 LXI SP,F000h
        0x16, 0x10,        // 2003 MVI D,16
        0x01, 0xFF, 0xFF,  // 2005 outer: LXI B,FFFFh
        0x21, 0x00, 0x30,  // 2008 inner: LXI H,3000h
        0x7E,              // 200B MOV A,M
        0x81,              // 200C ADD C
        0x77,              // 200D MOV M,A
        0x23,              // 200E INX H
        0xCD, 0x20, 0x20,  // 200F CALL 2020h
        0x0B,              // 2012 DCX B
        0x78,              // 2013 MOV A,B
        0xB1,              // 2014 ORA C
        0xC2, 0x08, 0x20,  // 2015 JNZ inner
        0x15,              // 2018 DCR D
        0xC2, 0x05, 0x20,  // 2019 JNZ outer
        0xC3, 0x1C, 0x20,  // 201C JMP 201Ch
    };
    const uint8_t subroutine[] = {0xE5, 0x2B, 0xE1, 0xC9};  // 2020 PUSH H; DCX H; POP H; RET
    for (size_t i = 0; i < sizeof program; ++i) memory.PokeByte(static_cast<uint16_t>(kStart + i), program[i]);
    for (size_t i = 0; i < sizeof subroutine; ++i) memory.PokeByte(static_cast<uint16_t>(0x2020 + i), subroutine[i]);
}

// The machine is shared with other work, so the three are timed by the CPU
// time of the process (the worker's, while the GUI thread sleeps in the join),
// which other processes do not stretch.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Instructions from kStart to kEnd.
int64_t PerRun() {
    static const int64_t count = [] {
        CMachine counter;
        LoadProgram(counter.m_memory);
        counter.m_PC = kStart;
        int64_t steps = 0;
        for (; counter.m_PC != kEnd; ++steps) counter.Step();
        return steps;
    }();
    return count;
}

// Bare CMachine::Step, one call an instruction, from the start to the end.
class BareStepRunner {
public:
    BareStepRunner() : m_machine(std::make_unique<CMachine>()) { LoadProgram(m_machine->m_memory); }
    double TimeOneRun() {  // CPU seconds
        const double start = ProcessSeconds();
        m_machine->m_PC = kStart;
        while (m_machine->m_PC != kEnd) m_machine->Step();
        return ProcessSeconds() - start;
    }
    bool StoppedAtTheEnd() const { return m_machine->m_PC == kEnd; }

private:
    std::unique_ptr<CMachine> m_machine;
};

// The machine's own batch loop as the worker drives it, with no worker around
// it: the same budget a batch, the breakpoint at the end.
class BareBatchRunner {
public:
    BareBatchRunner() : m_machine(std::make_unique<CMachine>()) {
        LoadProgram(m_machine->m_memory);
        m_states[kEnd] = CMachine::kBreakpointStop;
    }
    double TimeOneRun() {  // CPU seconds
        const double start = ProcessSeconds();
        m_machine->m_PC = kStart;
        while (m_machine->RunBatch(kBatchTicks, true, m_states.get(), m_hits.get(), m_keepRunning) !=
               CMachine::BatchEnd::Breakpoint) {
        }
        return ProcessSeconds() - start;
    }
    bool StoppedAtTheEnd() const { return m_machine->m_PC == kEnd; }

private:
    std::unique_ptr<CMachine> m_machine;
    std::unique_ptr<uint8_t[]> m_states = std::make_unique<uint8_t[]>(65536);
    std::unique_ptr<uint32_t[]> m_hits = std::make_unique<uint32_t[]>(65536);
    const std::atomic<int32_t> m_keepRunning{1};
};

// The run worker with "No Delay" on a document, from Run to the breakpoint at
// the end.
class WorkerRunner {
public:
    WorkerRunner() : m_doc(std::make_unique<COrvelDoc>()) {
        LoadProgram(m_doc->LockMachine().Machine().m_memory);
        m_doc->LockMachine().BreakpointStates()[kEnd] = BP_ACTIVE;
        m_doc->m_speedDlg.m_noDelayButton->click();
    }
    ~WorkerRunner() { m_doc->OnCloseDocument(); }
    WorkerRunner(const WorkerRunner&) = delete;
    WorkerRunner& operator=(const WorkerRunner&) = delete;
    double TimeOneRun() {  // CPU seconds of the whole process
        {
            MachineLock lock = m_doc->LockMachine();
            lock.Machine().m_PC = kStart;
        }
        QCoreApplication::processEvents();  // the refresh the last stop posted
        const double start = ProcessSeconds();
        m_doc->OnRun();
        m_doc->WaitForWorker();
        return ProcessSeconds() - start;
    }
    bool StoppedAtTheEnd() { return m_doc->LockMachine().Machine().m_PC == kEnd; }

private:
    std::unique_ptr<COrvelDoc> m_doc;
};

// Runs of one runner, timed by the process's CPU time.
template <class Runner>
void TimeRuns(benchmark::State& state) {
    Runner runner;
    int64_t instructions = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double spent = runner.TimeOneRun();
        state.SetIterationTime(spent);
        seconds += spent;
        instructions += PerRun();
    }
    if (!runner.StoppedAtTheEnd()) state.SkipWithError("the run did not stop at the end of the program");
    state.SetItemsProcessed(instructions);
    state.counters["instructions/s"] = static_cast<double>(instructions) / seconds;
}

void BareStep(benchmark::State& state) { TimeRuns<BareStepRunner>(state); }
BENCHMARK(BareStep)->Unit(benchmark::kMillisecond)->UseManualTime();
void BareBatch(benchmark::State& state) { TimeRuns<BareBatchRunner>(state); }
BENCHMARK(BareBatch)->Unit(benchmark::kMillisecond)->UseManualTime();
void WorkerNoDelay(benchmark::State& state) { TimeRuns<WorkerRunner>(state); }
BENCHMARK(WorkerNoDelay)->Unit(benchmark::kMillisecond)->UseManualTime();

// The two above side by side: each iteration runs the bare batch loop and the
// worker once each, in turns, so a change in the host's speed between them
// (other guests, the clock) reaches both. Speeds, worker over bare: the
// median of the iterations' ratios, and the ratio of each one's fastest run.
// A few runs of either take half as long again when the host is busy; both
// figures leave them out.
void WorkerNoDelayAgainstBareBatch(benchmark::State& state) {
    BareBatchRunner bare;
    WorkerRunner worker;
    std::vector<double> ratios;
    double fastestBare = 1e9;
    double fastestWorker = 1e9;
    bool bareFirst = true;  // the order alternates, so neither always follows the other
    for (auto _ : state) {
        double bareSeconds = 0;
        double workerSeconds = 0;
        if (bareFirst) {
            bareSeconds = bare.TimeOneRun();
            workerSeconds = worker.TimeOneRun();
        } else {
            workerSeconds = worker.TimeOneRun();
            bareSeconds = bare.TimeOneRun();
        }
        bareFirst = !bareFirst;
        state.SetIterationTime(bareSeconds + workerSeconds);
        ratios.push_back(bareSeconds / workerSeconds);
        fastestBare = std::min(fastestBare, bareSeconds);
        fastestWorker = std::min(fastestWorker, workerSeconds);
    }
    if (!worker.StoppedAtTheEnd()) state.SkipWithError("the worker did not stop at the end of the program");
    std::sort(ratios.begin(), ratios.end());
    state.counters["worker/bare_median"] = ratios[ratios.size() / 2];
    state.counters["worker/bare_fastest"] = fastestBare / fastestWorker;
}
BENCHMARK(WorkerNoDelayAgainstBareBatch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

// How long the GUI waits for the machine lock while a run goes on with "No
// Delay": at most one batch of the worker. Between two requests the worker
// runs undisturbed for half a millisecond, so each request finds it inside a
// batch, as a paint or an edit would. The time of an iteration is the wait
// alone; the median and the 99th percentile are reported beside it.
void GuiLockDuringRun(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto doc = std::make_unique<COrvelDoc>();
    LoadProgram(doc->LockMachine().Machine().m_memory);
    doc->LockMachine().Machine().m_memory.PokeByte(kEnd + 1, 0x08);  // JMP inner: the loop never ends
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
