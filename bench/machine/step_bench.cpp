// CMachine::Step, one instruction per call, over realistic code: the CPU
// exerciser's own loops (CRC updates, memory moves, calls and returns) and a
// small hand-written copy-and-sum program. Reports instructions and T-states
// per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/machine/exerciser_image.h"
#include "devices/device_tables.h"
#include "machine/machine.h"
#include "tests/machine/cpm_harness.h"

namespace {

constexpr int kBatch = 1000;

// Steps the machine in batches and reports the rates.
void StepMachine(benchmark::State& state, CMachine& machine) {
    uint64_t ticks = 0;
    for (auto _ : state) {
        const uint32_t before = machine.m_ticks;
        for (int i = 0; i < kBatch; ++i) machine.Step();
        ticks += static_cast<uint32_t>(machine.m_ticks - before);
    }
    benchmark::DoNotOptimize(machine.m_A);
    const double instructions = static_cast<double>(state.iterations()) * kBatch;
    state.counters["instructions/s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["T-states/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(instructions));
}

// The exerciser as a CP/M program on an all-RAM machine, loaded as its test
// loads it (its console output is dropped: nothing catches the BDOS calls). It
// runs about 2.9e9 instructions, far more than one benchmark pass executes.
void BM_StepExerciser(benchmark::State& state) {
    const std::vector<uint8_t> image = ExerciserImageOrSkip(state);
    if (image.empty()) return;
    auto machine = std::make_unique<CMachine>(0);
    cpm::Load(*machine, image);
    // Past its start-up, into the first group's loop.
    for (int i = 0; i < 100000; ++i) machine->Step();
    StepMachine(state, *machine);
}
BENCHMARK(BM_StepExerciser);

// Copies 64 bytes from 3000h to 4000h in a loop, calling a summing routine
// (ADD, XRA, RAL, PUSH/POP PSW, RET) for each byte; the program machine with
// ROM below 2000h and the code in RAM.
void BM_StepCopyAndSum(benchmark::State& state) {
    ResetDeviceTables();
    static const uint8_t kProgram[] = {
        0x31, 0x00, 0xFF,        // 2000 LXI SP,FF00h
        0x21, 0x00, 0x30,        // 2003 loop: LXI H,3000h
        0x11, 0x00, 0x40,        // 2006 LXI D,4000h
        0x06, 0x40,              // 2009 MVI B,64
        0x7E,                    // 200B copy: MOV A,M
        0x12,                    // 200C STAX D
        0x23,                    // 200D INX H
        0x13,                    // 200E INX D
        0xCD, 0x19, 0x20,        // 200F CALL sum
        0x05,                    // 2012 DCR B
        0xC2, 0x0B, 0x20,        // 2013 JNZ copy
        0xC3, 0x03, 0x20,        // 2016 JMP loop
        0x81,                    // 2019 sum: ADD C
        0x4F,                    // 201A MOV C,A
        0xAB,                    // 201B XRA E
        0x17,                    // 201C RAL
        0xF5,                    // 201D PUSH PSW
        0xF1,                    // 201E POP PSW
        0xC9,                    // 201F RET
    };
    auto machine = std::make_unique<CMachine>();
    for (std::size_t i = 0; i < sizeof kProgram; ++i)
        machine->m_memory.PokeByte(static_cast<uint16_t>(0x2000 + i), kProgram[i]);
    for (int i = 0; i < 64; ++i) machine->m_memory.PokeByte(static_cast<uint16_t>(0x3000 + i), static_cast<uint8_t>(i * 37));
    machine->m_PC = 0x2000;
    StepMachine(state, *machine);
}
BENCHMARK(BM_StepCopyAndSum);

}  // namespace
