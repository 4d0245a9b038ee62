// Nabrolet.d85 loaded by the real host from a temporary Devices folder:
//  - OUT to the LCD's data port through CMachine::Step, the port map and the
//    plug-in's gWrite;
//  - a program that redraws the whole screen (1024 data writes with their
//    page and column sets), in instructions per second, with the LCD's ports
//    routed and with the same ports unrouted, and the ratio of the two;
//  - one repaint of the LCD window at both sizes.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "machine/machine.h"
#include "platform/exe_directory.h"

namespace {
constexpr int kBatch = 1000;

QWidget* LcdWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "lcdWindow") return w;
    return nullptr;
}

void Poke(CMachine& machine, const uint8_t* bytes, std::size_t size) {
    for (std::size_t a = 0; a < size; ++a) machine.m_memory.PokeByte(static_cast<uint16_t>(a), bytes[a]);
    machine.m_PC = 0;
}

// 15 x OUT 81h, JMP 0000h.
void BM_LcdDataOut(benchmark::State& state) {
    uint8_t program[33];
    for (int i = 0; i < 15; ++i) {
        program[2 * i] = 0xD3;
        program[2 * i + 1] = 0x81;
    }
    program[30] = 0xC3;
    program[31] = program[32] = 0x00;
    CMachine machine(0);
    Poke(machine, program, sizeof program);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) machine.Step();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_LcdDataOut);

// The left half, then the right one: 8 pages of 64 data writes each.
const uint8_t kRedrawScreen[] = {
    0x1E, 0x02,              // 0000 mvi e,2            chip select: left half only
    0x7B, 0xD3, 0x82,        // 0002 mov a,e; out 82h
    0x0E, 0xB8,              // 0005 mvi c,0b8h
    0x79, 0xD3, 0x80,        // 0007 mov a,c; out 80h   page
    0x3E, 0x40, 0xD3, 0x80,  // 000A mvi a,40h; out 80h column 0
    0x06, 0x40,              // 000E mvi b,40h
    0x7A, 0xD3, 0x81,        // 0010 mov a,d; out 81h   the dots
    0x14,                    // 0013 inr d
    0x05, 0xC2, 0x10, 0x00,  // 0014 dcr b; jnz 0010h
    0x0C, 0x79, 0xFE, 0xC0,  // 0018 inr c; mov a,c; cpi 0c0h
    0xC2, 0x07, 0x00,        // 001C jnz 0007h
    0x1D, 0xC2, 0x02, 0x00,  // 001F dcr e; jnz 0002h   then the right half (1)
    0xC3, 0x00, 0x00,        // 0023 jmp 0000h
};

// Argument: 1 with the LCD's ports routed, 0 with them unassigned.
void BM_RedrawScreen(benchmark::State& state) {
    const bool routed = state.range(0) != 0;
    if (!routed) UnassignDevice(0);
    CMachine machine(0);
    Poke(machine, kRedrawScreen, sizeof kRedrawScreen);
    int64_t perScreen = 0;  // the loop is periodic: one screen is this many steps
    do {
        machine.Step();
        ++perScreen;
    } while (machine.m_PC != 0);
    for (auto _ : state)
        for (int64_t i = 0; i < perScreen; ++i) machine.Step();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perScreen);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * perScreen), benchmark::Counter::kIsRate);
    state.counters["screens/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (!routed) LoadDeviceConfig(0);
}
BENCHMARK(BM_RedrawScreen)->ArgName("routed")->Arg(1)->Arg(0);

// Argument: 1 at double size (256 x 128), 0 at 128 x 64.
void BM_LcdRepaint(benchmark::State& state) {
    QWidget* lcd = LcdWindow();
    if (!lcd) {
        state.SkipWithError("no LCD window");
        return;
    }
    const QSize size = state.range(0) ? QSize(256, 128) : QSize(128, 64);
    if (lcd->size() != size) QMetaObject::invokeMethod(lcd, "OnDoubleSize");
    QCoreApplication::processEvents();
    for (auto _ : state) lcd->repaint();
    if (lcd->size() != QSize(256, 128)) QMetaObject::invokeMethod(lcd, "OnDoubleSize");
}
BENCHMARK(BM_LcdRepaint)->ArgName("double")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The console table, then the cost of the LCD in the redraw loop: the rate
// without routes over the rate with them.
class RedrawRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own table.
    RedrawRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("instructions/s");
            if (run.run_type != Run::RT_Iteration || rate == run.counters.end()) continue;
            const std::string name = run.benchmark_name();
            if (name.find("routed:1") != std::string::npos) m_routed = rate->second.value;
            if (name.find("routed:0") != std::string::npos) m_unrouted = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        if (m_routed > 0 && m_unrouted > 0)
            GetOutputStream() << "BM_RedrawScreen: unrouted/routed instructions per second = " << m_unrouted / m_routed
                              << "\n";
        ConsoleReporter::Finalize();
    }

private:
    double m_routed = 0;
    double m_unrouted = 0;
};
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The plug-in writes its configuration beside itself: a copy in a
    // temporary folder, never the build tree.
    QTemporaryDir exeDir;
    ExeDirectory = exeDir.path().toStdString();
    std::filesystem::create_directory(ExeDirectory + "/Devices");
    std::filesystem::copy_file(ORVEL_DEVICES_DIR "/Nabrolet.d85", ExeDirectory + "/Devices/Nabrolet.d85");
    ListDevices();
    if (!LoadDevice(0)) return 1;

    RedrawRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    UnloadAllDevices();
    return 0;
}
