// The main frame's per-event work: one key press through the application's
// event filter to its command (key table, route, the view's handler, the
// menu and button refresh that follows), and the refresh of every menu item
// and button alone, as the program does when it goes idle. A key here is
// sent to the filter directly, without a window system; what a real key
// costs the whole program through an X server, against a QListWidget, is
// measured by bench/x11/key_cost.sh.
#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"
#include "views/pane_factory.h"

namespace {
// The program with one machine window, its CPU view holding the focus.
struct AppBench {
    AppBench() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
        SetMessageBoxHook([](const QString&) {});
        CChildFrame::SetPaneFactory(CreateMachinePane);
        app.InitInstance({QStringLiteral("orvel")});
        ExeDirectory = dir.path().toStdString();
        app.OnFileNew();
        cpu = app.GetMainFrame()->MDIGetActive()->GetPane(0)->PaneWidget();
        cpu->setFocus();
        QApplication::processEvents();
    }
    ~AppBench() {
        app.ExitInstance();
        CChildFrame::SetPaneFactory({});
        SetMessageBoxHook({});
    }
    QTemporaryDir dir;
    COrvelApp app;
    QWidget* cpu = nullptr;
};

void KeyThroughTheFilter(benchmark::State& state) {
    AppBench bench;
    bool down = false;
    for (auto _ : state) {
        // Down and Up in turn, so the cursor stays in place.
        QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(bench.cpu, &press);
        down = !down;
    }
    QApplication::processEvents();  // the repaints the keys asked for
}
BENCHMARK(KeyThroughTheFilter)->Unit(benchmark::kMicrosecond);

void RefreshEveryMenuItemAndButton(benchmark::State& state) {
    AppBench bench;
    for (auto _ : state) bench.app.GetMainFrame()->OnIdleUpdateCmdUI();
}
BENCHMARK(RefreshEveryMenuItemAndButton)->Unit(benchmark::kMicrosecond);
}  // namespace
