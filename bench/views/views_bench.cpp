// The machine views: the six panes of a default machine window built and
// painted; one CPU view navigation key (state and paint); a "No Delay" run
// with a machine window open, its clock ticking, against the same run
// without a window.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "platform/exe_directory.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/document.h"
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

void BuildAndPaintSixPanes(benchmark::State& state) {
    COrvelDoc doc;
    std::array<QImage, kPaneCount> frames;
    for (auto _ : state) {
        QWidget parent;
        for (int i = 0; i < kPaneCount; ++i) {
            CMachinePane* pane = CreateMachinePane(i, doc, &parent);
            auto* view = static_cast<CMachineView*>(pane->PaneWidget());
            view->resize(kDefaultPanes[i].width, HeightFor(kDefaultPanes[i].rows));
            view->DrawFrame(frames[i]);
        }
    }
}
BENCHMARK(BuildAndPaintSixPanes)->Unit(benchmark::kMicrosecond);

void PaintSixPanes(benchmark::State& state) {
    COrvelDoc doc;
    QWidget parent;
    std::array<CMachineView*, kPaneCount> views{};
    std::array<QImage, kPaneCount> frames;
    for (int i = 0; i < kPaneCount; ++i) {
        views[i] = static_cast<CMachineView*>(CreateMachinePane(i, doc, &parent)->PaneWidget());
        views[i]->resize(kDefaultPanes[i].width, HeightFor(kDefaultPanes[i].rows));
    }
    for (auto _ : state)
        for (int i = 0; i < kPaneCount; ++i) views[i]->DrawFrame(frames[i]);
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
    QTemporaryDir dir;
    ExeDirectory = dir.path().toStdString();
    CChildFrame::SetPaneFactory(CreateMachinePane);
    auto doc = std::make_unique<COrvelDoc>();
    LoadLoop(*doc);
    doc->m_speedDlg.m_noDelayButton->click();
    std::unique_ptr<QMdiArea> area;
    if (withWindow) {
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        auto* frame = new CChildFrame(doc.get());
        area->addSubWindow(frame);
        area->show();
        frame->show();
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
    area.reset();
    doc.reset();
    CChildFrame::SetPaneFactory({});
}

void RunNoDelayWithoutWindow(benchmark::State& state) { RunLoop(state, false); }
void RunNoDelayWithWindow(benchmark::State& state) { RunLoop(state, true); }
// Runs of a quarter second or more; over the iterations the registers clock ticks.
BENCHMARK(RunNoDelayWithoutWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(RunNoDelayWithWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
