// The CPU and memory views rebuild every visible line on each paint: a
// screenful of about 40 lines must cost well under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace {

constexpr int kScreenRows = 40;
// Both the assembly in SetUp and the walk in DisassembleScreen start here; the program's own
// targets, such as "call 200ah" and "jmp 2000h", assume this origin.
constexpr uint16_t kOrigin = 0x2000;

// A small monitor-style program: block copy, checksum, a BCD counter, port
// I/O and subroutine calls, the mix a user steps through in the CPU view.
const char* const kProgram[] = {
    "lxi sp,0ffffh", "call 200ah",   "jmp 2000h",     "nop",
    "lxi h,3000h",   "lxi d,4000h",  "lxi b,0100h",   "mov a,m",
    "stax d",        "inx h",        "inx d",         "dcx b",
    "mov a,b",       "ora c",        "jnz 2013h",     "ret",
    "lxi h,3000h",   "mvi b,0",      "xra a",         "add m",
    "inx h",         "dcr b",        "jnz 2024h",     "sta 4100h",
    "cpi 0a5h",      "cz 2080h",     "rnc",           "lda 4101h",
    "adi 1",         "daa",          "sta 4101h",     "in 20h",
    "ani 0fh",       "out 21h",      "push psw",      "push h",
    "lhld 4102h",    "xchg",         "dad d",         "shld 4104h",
    "pop h",         "pop psw",      "rim",           "ani 40h",
    "jpe 2090h",     "mvi a,1bh",    "sim",           "ei",
    "ret",
};

class TextServicesFixture : public benchmark::Fixture {
public:
    // Each run gets a fresh machine holding the same program and data, so both benchmarks read
    // identical memory.
    void SetUp(const benchmark::State&) override {
        machine = std::make_unique<CMachine>();
        // The fixture object can be reused across runs, so this must be reset here or an earlier
        // refusal would skip later runs.
        refused = nullptr;
        uint16_t address = kOrigin;
        for (const char* line : kProgram) {
            // A line the assembler refuses would silently change the mix.
            if (machine->Assemble(line, address) != 0) refused = line;
            // Steps by the length of the opcode byte now at address: "lxi sp", "call" and "jmp"
            // take three bytes each and "nop" one, so "lxi h,3000h" lands at 200Ah, the call's
            // target.
            address = static_cast<uint16_t>(address + machine->m_length[machine->m_memory.ReadByte(address)]);
        }
        for (int i = 0; i < 256; ++i)  // data the memory view shows
            machine->m_memory.PokeByte(static_cast<uint16_t>(0x3000 + i), static_cast<uint8_t>(i * 7 + 3));
        machine->m_F = FLAG_Z | FLAG_P;
    }
    // Frees the machine so no state carries from one run into the next SetUp.
    void TearDown(const benchmark::State&) override { machine.reset(); }

    std::unique_ptr<CMachine> machine;
    const char* refused = nullptr;
};

BENCHMARK_DEFINE_F(TextServicesFixture, DisassembleScreen)(benchmark::State& state) {
    // A refused line would leave the walked bytes different from the intended mix, so the figure
    // is withheld.
    if (refused != nullptr) {
        state.SkipWithError(refused);
        return;
    }
    const CMachine& m = *machine;
    for (auto _ : state) {
        uint16_t address = kOrigin;
        for (int row = 0; row < kScreenRows; ++row) {
            const uint8_t opcode = m.m_memory.ReadByte(address);
            // The two bytes after the opcode are always read and passed, whether or not the
            // instruction uses them.
            std::string line = m.DisassembleLine(opcode, m.m_memory.ReadByte(static_cast<uint16_t>(address + 1)),
                                                 m.m_memory.ReadByte(static_cast<uint16_t>(address + 2)));
            benchmark::DoNotOptimize(line);
            // Advances as the view would, so the 40 rows cover the program's first 40
            // instructions.
            address = static_cast<uint16_t>(address + m.m_length[opcode]);
        }
    }
    // Items are lines, so items per second is lines per second; screens/s counts whole iterations.
    state.SetItemsProcessed(state.iterations() * kScreenRows);
    state.counters["screens/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_REGISTER_F(TextServicesFixture, DisassembleScreen)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(TextServicesFixture, MemoryScreen)(benchmark::State& state) {
    const CMachine& m = *machine;
    for (auto _ : state) {
        for (int row = 0; row < kScreenRows; ++row) {
            // Sixteen bytes a line: row 0 starts at 3000h and row 39 at 3270h, so rows 0 to 15
            // show the 256 bytes SetUp wrote.
            std::string line = m.GetMemoryLine(static_cast<uint16_t>(0x3000 + 16 * row));
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(state.iterations() * kScreenRows);
    state.counters["screens/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_REGISTER_F(TextServicesFixture, MemoryScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
