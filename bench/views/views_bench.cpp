// The machine views: the six panes of a default machine window built and
// painted; one CPU view navigation key (state and paint); a "No Delay" run
// with a machine window open, its clock ticking, against the same run
// without a window.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/support/machine_window_host.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "shell/layout_file.h"
#include "shell/machine_pane.h"
#include "views/cpu_view.h"
#include "views/machine_view.h"
#include "views/pane_factory.h"

namespace {

// The default layout: left column CPU 15, memory 3 and 6 rows; right column
// registers 15, stack 0 and 9 rows; columns 456 and 174 pixels wide.
struct PaneSize {
    int width;
    int rows;
};
constexpr std::array<PaneSize, kPaneCount> kDefaultPanes = {{
    {456, 15}, {456, 3}, {456, 6}, {174, 15}, {174, 0}, {174, 9},
}};

int HeightFor(int rows) { return 3 + 15 * rows; }

int RowsShown(const CChildFrame& frame) {
    int rows = 0;
    for (int i = 0; i < kPaneCount; ++i) {
        auto* view = static_cast<CMachineView*>(frame.GetPane(i)->PaneWidget());
        if (view->isVisible()) rows += view->RowCount();
    }
    return rows;
}

// The window File New opens: 24 rows tall in each column, 48 in all, of which
// the caption takes its share; the CPU and registers panes 15 rows each.
const char* NotTheDefaultWindow(const CChildFrame& frame) {
    const int rows = LayoutFile::kDefaults[4];
    if (frame.height() != 3 + kLineHeight * rows) return "the window is not the default 24 rows tall";
    for (int i : {kPaneCpu, kPaneRegisters})
        if (static_cast<CMachineView*>(frame.GetPane(i)->PaneWidget())->RowCount() != kDefaultPanes[i].rows)
            return "the CPU or registers pane does not show its default rows";
    return nullptr;
}

// A machine window opened and painted, its six panes built on the way.
void BuildAndPaintSixPanes(benchmark::State& state) {
    MachineWindowHost host;
    COrvelDoc doc;
    const char* error = nullptr;
    int rows = 0;
    for (auto _ : state) {
        CChildFrame* frame = host.Open(doc);
        frame->repaint();
        state.PauseTiming();
        error = NotTheDefaultWindow(*frame);
        rows = RowsShown(*frame);
        delete frame;
        state.ResumeTiming();
    }
    if (error) state.SkipWithError(error);
    state.counters["pane_rows"] = rows;
}
BENCHMARK(BuildAndPaintSixPanes)->Unit(benchmark::kMicrosecond);

// The six panes of a shown default machine window repainted, each through
// its paint event into the window's backing store.
void PaintSixPanes(benchmark::State& state) {
    MachineWindowHost host;
    COrvelDoc doc;
    CChildFrame* frame = host.Open(doc);
    QApplication::processEvents();
    if (const char* error = NotTheDefaultWindow(*frame)) state.SkipWithError(error);
    for (auto _ : state)
        for (int i = 0; i < kPaneCount; ++i) frame->GetPane(i)->PaneWidget()->repaint();
    state.counters["pane_rows"] = RowsShown(*frame);
}
BENCHMARK(PaintSixPanes)->Unit(benchmark::kMicrosecond);

void CpuNavigationKey(benchmark::State& state) {
    COrvelDoc doc;
    CCpuView view(doc, nullptr);
    view.resize(kDefaultPanes[0].width, HeightFor(kDefaultPanes[0].rows));
    view.show();
    QApplication::processEvents();
    view.OnCommand(ID_KEY_PAGEDOWN);
    QImage frame;
    for (auto _ : state) {
        view.OnCommand(ID_KEY_DOWN);  // on the last row: scrolls one instruction
        view.DrawFrame(frame);
    }
    if (view.CursorRow() != 14) state.SkipWithError("the cursor left the last row");
}
BENCHMARK(CpuNavigationKey)->Unit(benchmark::kMicrosecond);

// 2000: MVI D,n; outer: LXI B,0; inner: DCX B; MOV A,B; ORA C; JNZ inner;
// DCR D; JNZ outer; 200F: the end, an active breakpoint.
constexpr uint16_t kStart = 0x2000;
constexpr uint16_t kEnd = 0x200F;
constexpr uint8_t kOuterLoops = 255;
constexpr int64_t kInstructionsPerRun = 1 + kOuterLoops * (1 + 65536 * 4 + 2);

void LoadLoop(COrvelDoc& doc) {
    const uint8_t program[] = {0x16, kOuterLoops, 0x01, 0x00, 0x00, 0x0B, 0x78, 0xB1,
                               0xC2, 0x05,        0x20, 0x15, 0xC2, 0x02, 0x20, 0x00};
    MachineLock lock = doc.LockMachine();
    for (size_t i = 0; i < sizeof program; ++i)
        lock.Machine().m_memory.PokeByte(static_cast<uint16_t>(kStart + i), program[i]);
    lock.BreakpointStates()[kEnd] = BP_ACTIVE;
}

// Runs the loop to its breakpoint once an iteration, the GUI thread handling
// events meanwhile (paints, the registers clock) as the program's loop does.
void RunLoop(benchmark::State& state, bool withWindow) {
    auto doc = std::make_unique<COrvelDoc>();
    LoadLoop(*doc);
    doc->m_speedDlg.m_noDelayButton->click();
    std::unique_ptr<MachineWindowHost> host;
    if (withWindow) {
        host = std::make_unique<MachineWindowHost>();
        host->Open(*doc);
        QApplication::processEvents();
    }
    int64_t instructions = 0;
    for (auto _ : state) {
        doc->LockMachine().Machine().m_PC = kStart;
        doc->OnRun();
        // Idle in an event loop, as the program does, looking every 10 ms.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (doc->m_bRunning.load() == 0 && doc->m_bRunRequested.load() == 0) loop.quit();
        });
        poll.start(10);
        loop.exec();
        doc->WaitForWorker();
        QApplication::processEvents();
        instructions += kInstructionsPerRun;
    }
    if (doc->LockMachine().Machine().m_PC != kEnd) state.SkipWithError("the run did not stop at the end of the loop");
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    doc->OnCloseDocument();
    host.reset();
    doc.reset();
}

void RunNoDelayWithoutWindow(benchmark::State& state) { RunLoop(state, false); }
void RunNoDelayWithWindow(benchmark::State& state) { RunLoop(state, true); }
// Runs of a quarter second or more; over the iterations the registers clock ticks.
BENCHMARK(RunNoDelayWithoutWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(RunNoDelayWithWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
