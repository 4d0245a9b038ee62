// What IN and OUT cost through CMachine::Step, a routed port announcing each
// device call in its machine's own word (so the host cannot release a library
// under a running program): unrouted ports, routed ports on one thread, and
// routed and unrouted IN on 1, 2 and 4 machines' threads at once, which must
// not slow each other down. The device is a trivial in-process one that
// writes nothing shared, so the figures are the host's overhead alone; the
// time per iteration is one machine's, for kBatch instructions.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

constexpr int kBatch = 1000;
std::atomic<int> g_latch{0};

// OUT stores (one machine at a time measures it); IN only reads, so that
// machines on several threads share nothing but read-only lines.
void FakeWrite(int, int value) { g_latch.store(value, std::memory_order_relaxed); }
int FakeRead(int) { return g_latch.load(std::memory_order_relaxed); }

// 0x0000: 15 x <IN 20h or OUT 20h>, JMP 0000h: 15 port instructions in 16.
void LoadPortLoop(CMachine& machine, uint8_t opcode) {
    uint16_t a = 0;
    for (int i = 0; i < 15; ++i) {
        machine.m_memory.PokeByte(a++, opcode);
        machine.m_memory.PokeByte(a++, 0x20);
    }
    machine.m_memory.PokeByte(a++, 0xC3);
    machine.m_memory.PokeByte(a++, 0x00);
    machine.m_memory.PokeByte(a++, 0x00);
    machine.m_PC = 0;
}

void Route(bool routed) {
    DeviceTable[0].gRead.store(routed ? &FakeRead : nullptr);
    DeviceTable[0].gWrite.store(routed ? &FakeWrite : nullptr);
    InPortMap[0x20].store(routed ? 0 : -1);
    OutPortMap[0x20].store(routed ? 0 : -1);
}

// Arguments: opcode (0xDB IN, 0xD3 OUT), routed (0/1).
void BM_PortLoop(benchmark::State& state) {
    const auto opcode = static_cast<uint8_t>(state.range(0));
    if (state.thread_index() == 0) Route(state.range(1) != 0);
    CMachine machine(0);
    LoadPortLoop(machine, opcode);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) machine.Step();
    benchmark::DoNotOptimize(machine.m_A);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
    // One machine's time per instruction, whatever the number of threads.
    state.counters["machine_s_per_instr"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBatch,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert | benchmark::Counter::kAvgThreads);
    if (state.thread_index() == 0) Route(false);
}

}  // namespace

BENCHMARK(BM_PortLoop)->ArgNames({"opcode", "routed"})->Args({0xDB, 0})->Args({0xDB, 1})->Args({0xD3, 0})->Args({0xD3, 1});
// Several running documents doing IN at once, side by side with one.
BENCHMARK(BM_PortLoop)
    ->ArgNames({"opcode", "routed"})
    ->Args({0xDB, 1})
    ->Args({0xDB, 0})
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->UseRealTime();

BENCHMARK_MAIN();
