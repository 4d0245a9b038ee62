// Our core against a small open 8080 core on the same work: the first 3e8
// instructions of the CPU exerciser as a CP/M program, one instruction a call,
// the BDOS entry at 0005h caught before each call. Both cores run in every
// repetition, side by side, and report instructions per second of thread CPU
// time and our ratio; ours also runs the same instructions in its batch loop,
// and a null core gives the one-a-call loop's ceiling on this host.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/machine/exerciser_image.h"
#include "devices/device_tables.h"
#include "machine/machine.h"
#include "tests/machine/cpm_harness.h"

#ifdef ORVEL_PEER_8080
extern "C" {
#include "i8080.h"
}
#endif

namespace {

constexpr uint64_t kInstructions = 300'000'000;

// The CP/M loop: stop at 0000h (warm boot), look at the console call at 0005h
// (the characters are counted, not kept), then one instruction.
template <class Core>
uint64_t RunCpmLoop(Core& core) {
    uint64_t printed = 0;
    for (uint64_t i = 0; i < kInstructions; ++i) {
        const uint16_t pc = core.Pc();
        if (pc == 0x0000) break;
        if (pc == 0x0005) printed += core.Bdos();
        core.Step();
    }
    return printed;
}

class OurCore {
public:
    explicit OurCore(const std::vector<uint8_t>& image) : m_machine(std::make_unique<CMachine>(0)) {
        cpm::Load(*m_machine, image);
    }
    uint16_t Pc() const { return m_machine->m_PC; }
    void Step() { m_machine->Step(); }
    uint32_t Ticks() const { return m_machine->m_ticks; }
    uint64_t Bdos() const {
        return cpm::ConsoleText(*m_machine, static_cast<uint8_t>(m_machine->m_BC), m_machine->m_DE).size();
    }

private:
    std::unique_ptr<CMachine> m_machine;
};

// The ceiling of the one-a-call loop on this host: a core that does nothing
// but what every core must do between two calls. It reads PC from memory,
// fetches the opcode, calls its handler through a table of 256 and stores the
// next PC (one on) and the clock. Its memory is all NOPs but for a jump back
// to 0100h at FFFFh, which keeps PC off 0000h and 0005h, so the call is
// nearly always foreseen: no core that runs real instructions, one a call,
// goes faster in this loop.
struct NullState {
    uint8_t memory[0x10000] = {};
    uint16_t pc = 0;
    uint32_t ticks = 0;
};
template <int kOpcode>
[[gnu::noinline, gnu::aligned(64)]] void NullNext(NullState& state, uint16_t pc) {
    if constexpr (kOpcode == 1) state.pc = 0x0100;
    else state.pc = static_cast<uint16_t>(pc + 1);
    state.ticks += 4 + kOpcode % 3;
}
using NullHandler = void (*)(NullState&, uint16_t);
struct NullTable {
    NullHandler handlers[256];
};
template <int... kOpcodes>
constexpr NullTable MakeNullTable(std::integer_sequence<int, kOpcodes...>) {
    return NullTable{{&NullNext<kOpcodes>...}};
}
constexpr NullTable kNullTable = MakeNullTable(std::make_integer_sequence<int, 256>{});

class NullCore {
public:
    NullCore() : m_state(std::make_unique<NullState>()) {
        m_state->memory[0xFFFF] = 1;
        m_state->pc = 0x0100;
    }
    uint16_t Pc() const { return m_state->pc; }
    void Step() {
        const uint16_t pc = m_state->pc;
        kNullTable.handlers[m_state->memory[pc]](*m_state, pc);
    }
    uint64_t Bdos() const { return 0; }

private:
    std::unique_ptr<NullState> m_state;
};

#ifdef ORVEL_PEER_8080
class PeerCore {
public:
    explicit PeerCore(const std::vector<uint8_t>& image) : m_memory(std::make_unique<Memory>()) {
        for (std::size_t i = 0; i < image.size() && 0x100 + i < 0x10000; ++i) m_memory->bytes[0x100 + i] = image[i];
        m_memory->bytes[0x0005] = 0xC9;  // BDOS: RET
        m_memory->bytes[0x0006] = 0x00;  // top of the program's stack: FE00h
        m_memory->bytes[0x0007] = 0xFE;
        i8080_init(&m_cpu);
        m_cpu.read_byte = [](void* memory, uint16_t address) { return static_cast<Memory*>(memory)->bytes[address]; };
        m_cpu.write_byte = [](void* memory, uint16_t address, uint8_t value) {
            static_cast<Memory*>(memory)->bytes[address] = value;
        };
        m_cpu.port_in = [](void*, uint8_t) -> uint8_t { return 0; };
        m_cpu.port_out = [](void*, uint8_t, uint8_t) {};
        m_cpu.userdata = m_memory.get();
        m_cpu.pc = 0x0100;
    }
    uint16_t Pc() const { return m_cpu.pc; }
    void Step() { i8080_step(&m_cpu); }
    uint64_t Bdos() const {
        if (m_cpu.c == 2) return 1;
        uint64_t count = 0;
        if (m_cpu.c == 9)
            for (uint16_t a = static_cast<uint16_t>(m_cpu.d << 8 | m_cpu.e); m_memory->bytes[a] != '$' && count < 100000;
                 ++a)
                ++count;
        return count;
    }

private:
    struct Memory {
        uint8_t bytes[0x10000] = {};
    };
    std::unique_ptr<Memory> m_memory;
    i8080 m_cpu{};
};
#endif

// The machine is shared with other work, so the loop is timed by this thread's
// own CPU time, which other processes do not stretch.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Core>
double InstructionsPerSecond(Core& core) {
    const double start = ThreadSeconds();
    benchmark::DoNotOptimize(RunCpmLoop(core));
    return static_cast<double>(kInstructions) / (ThreadSeconds() - start);
}

// Ours again on the same instructions, with the CP/M loop's two addresses as
// stops of the machine's own batch loop, as a run in the program goes: many
// instructions a call. It ends on the T-state count the one-a-call loop
// reached (about 2.4e9, below the counter's wrap), which the same
// instructions reach at the same one; 0 if it does not.
double BatchedInstructionsPerSecond(const std::vector<uint8_t>& image, uint32_t ticks) {
    auto machine = std::make_unique<CMachine>(0);
    cpm::Load(*machine, image);
    auto states = std::make_unique<uint8_t[]>(65536);
    auto hits = std::make_unique<uint32_t[]>(65536);
    states[0x0000] = states[0x0005] = CMachine::kBreakpointStop;
    const std::atomic<int32_t> keepRunning{1};
    uint64_t printed = 0;
    const double start = ThreadSeconds();
    for (bool stepFirst = false;; stepFirst = true) {
        const CMachine::BatchEnd end =
            machine->RunBatch(ticks - machine->m_ticks - 1, stepFirst, states.get(), hits.get(), keepRunning);
        if (end != CMachine::BatchEnd::Breakpoint || machine->m_PC == 0x0000) break;
        printed += cpm::ConsoleText(*machine, static_cast<uint8_t>(machine->m_BC), machine->m_DE).size();
    }
    const double seconds = ThreadSeconds() - start;
    benchmark::DoNotOptimize(printed);
    return machine->m_ticks == ticks ? static_cast<double>(kInstructions) / seconds : 0.0;
}

void BM_ExerciserOursAgainstPeer(benchmark::State& state) {
#ifndef ORVEL_PEER_8080
    state.SkipWithError("the peer 8080 core was not found at configure time (ORVEL_PEER_8080_DIR); nothing to compare");
    return;
#else
    const std::vector<uint8_t> image = ExerciserImageOrSkip(state);
    if (image.empty()) return;
    double ours = 0;
    double peer = 0;
    double batched = 0;
    double ceiling = 0;
    for (auto _ : state) {
        NullCore nullCore;
        ceiling = InstructionsPerSecond(nullCore);
        OurCore ourCore(image);
        ours = InstructionsPerSecond(ourCore);
        PeerCore peerCore(image);
        peer = InstructionsPerSecond(peerCore);
        batched = BatchedInstructionsPerSecond(image, ourCore.Ticks());
        if (batched == 0) state.SkipWithError("the batch loop did not reach the one-a-call loop's T-state count");
        state.SetIterationTime(static_cast<double>(kInstructions) / ours + static_cast<double>(kInstructions) / peer);
    }
    state.counters["ours_instr/s"] = ours;
    state.counters["peer_instr/s"] = peer;
    state.counters["ours/peer"] = ours / peer;
    state.counters["ours_batch_instr/s"] = batched;
    state.counters["ours_batch/peer"] = batched / peer;
    state.counters["ceiling_instr/s"] = ceiling;
    state.counters["ceiling/peer"] = ceiling / peer;
#endif
}
// Each repetition runs both cores once; the medians are the figures to read.
BENCHMARK(BM_ExerciserOursAgainstPeer)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
