// Opening a machine window: the layout file read, the splitters, the six
// views, and the window shown and laid out in the MDI area; then the same with
// the new document that File New makes first.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/machine_window_host.h"

namespace {
struct WindowBench {
    WindowBench() : host(1200, 900) { QApplication::processEvents(); }

    void OpenAndShow(COrvelDoc* doc) {
        CChildFrame* frame = host.Open(*doc);
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame->GetActivePane());
        last = frame;
    }
    void CloseLast() {
        delete last;
        QApplication::processEvents();
    }

    MachineWindowHost host;
    CChildFrame* last = nullptr;
};

void OpenMachineWindow(benchmark::State& state) {
    WindowBench bench;
    COrvelDoc doc;
    for (auto _ : state) {
        bench.OpenAndShow(&doc);
        state.PauseTiming();
        bench.CloseLast();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenMachineWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void NewDocumentAndWindow(benchmark::State& state) {
    WindowBench bench;
    for (auto _ : state) {
        auto doc = std::make_unique<COrvelDoc>();
        doc->OnNewDocument();
        bench.OpenAndShow(doc.get());
        state.PauseTiming();
        bench.CloseLast();
        doc->OnCloseDocument();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(NewDocumentAndWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
