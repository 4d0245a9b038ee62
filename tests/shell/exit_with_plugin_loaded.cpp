// The orvel program in a process of its own, with the Basic I/O panel loaded,
// ended by File > Exit through the menu's keys while the panel still has a
// refresh pending. Exit status 0 means the program ended cleanly.
//   exit_with_plugin_loaded <Vartine.d85> loaded
//   exit_with_plugin_loaded <Vartine.d85> configuring <Probe.d85>
// "configuring" asks for the exit from inside a plug-in's configure call,
// while that call runs an event loop of its own, as a configure dialog does.
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/orvel_app.h"

namespace {
COrvelApp* g_app = nullptr;

// File > Exit by keys: Alt+F, then X.
void ExitByMenuKeys() {
    CMainFrame* frame = g_app->GetMainFrame();
    frame->activateWindow();  // the panel took the focus when it loaded
    if (!QTest::qWaitForWindowActive(frame)) return QCoreApplication::exit(9);
    QTest::keyClick(frame->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QMenu* file = frame->menuBar()->actions()[0]->menu();
    if (!QTest::qWaitFor([&] { return file->isVisible(); }, 5000)) return QCoreApplication::exit(6);
    QTest::keyClick(file, Qt::Key_X);
    if (!g_app->HasEnded()) QCoreApplication::exit(7);
}

int Slot(const std::vector<DeviceListRow>& rows, const char* fileName) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].fileName == fileName) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Probe.d85 calls this from its gConfigure.
extern "C" __attribute__((visibility("default"))) void OrvelProbeConfigureHook() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [] { ExitByMenuKeys(); });
    loop.exec();  // ended by the program's exit
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool configuring = std::strcmp(argv[2], "configuring") == 0;
    if (configuring && argc < 4) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 2;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath("settings"));
    int result = 0;
    SetMessageBoxHook([&](const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        result = 3;
    });

    COrvelApp app;
    g_app = &app;
    if (!app.InitInstance({QStringLiteral("orvel")})) return 4;
    // The plug-ins: copies in a Devices folder of this run's own.
    ExeDirectory = scratch.path().toStdString();
    const std::filesystem::path devices = std::filesystem::path(ExeDirectory) / "Devices";
    std::filesystem::create_directories(devices);
    std::filesystem::copy_file(argv[1], devices / "Vartine.d85");
    if (configuring) std::filesystem::copy_file(argv[3], devices / "Probe.d85");
    const std::vector<DeviceListRow> rows = ListDevices();
    const int panel = Slot(rows, "Vartine.d85");
    const int probe = Slot(rows, "Probe.d85");
    if (panel < 0 || !LoadDevice(panel)) return 5;
    if (configuring && (probe < 0 || !LoadDevice(probe))) return 5;

    QTimer::singleShot(0, [&] {
        // The panel takes an OUT and posts its refresh, still pending at exit.
        DeviceTable[panel].gWrite.load()(0x20, 42);
        if (configuring) ConfigureDevice(probe);
        else ExitByMenuKeys();
    });
    const int status = app.Run();
    for (const DeviceSlot& slot : DeviceTable)
        if (slot.loaded.load() != 0) return 8;
    SetMessageBoxHook({});
    return status != 0 ? status : result;
}
