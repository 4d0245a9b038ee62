// Opening a machine window: the layout file read, the splitters, the six
// views, and the window shown and laid out in the MDI area; then the same with
// the new document that File New makes first.
#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/exe_directory.h"
#include "shell/child_frame.h"
#include "shell/document.h"
#include "views/pane_factory.h"

namespace {
struct WindowBench {
    WindowBench() {
        ExeDirectory = dir.path().toStdString();
        CChildFrame::SetPaneFactory(CreateMachinePane);
        area.resize(1200, 900);
        area.show();
        QApplication::processEvents();
    }
    ~WindowBench() { CChildFrame::SetPaneFactory({}); }

    void OpenAndShow(COrvelDoc* doc) {
        auto* frame = new CChildFrame(doc);
        area.addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame->GetActivePane());
        last = frame;
    }
    void CloseLast() {
        delete last;
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    QMdiArea area;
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
