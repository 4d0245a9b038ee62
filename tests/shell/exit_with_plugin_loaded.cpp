// The orvel program in a process of its own, started with the Basic I/O panel
// loaded from the Devices folder beside this executable, and ended by File >
// Exit through the menu's keys while the panel still has a refresh pending.
// Exit status 0 means the program ended cleanly.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/message_box.h"
#include "shell/orvel_app.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    int result = 0;
    SetMessageBoxHook([&](const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        result = 3;
    });

    COrvelApp app;
    if (!app.InitInstance(QApplication::arguments())) return 4;
    int slot = -1;
    const std::vector<DeviceListRow> rows = ListDevices();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].fileName == "Vartine.d85") slot = static_cast<int>(i);
    if (slot < 0 || !LoadDevice(slot)) return 5;

    QTimer::singleShot(0, [&] {
        // The panel takes an OUT and posts its refresh, still pending at exit.
        DeviceTable[slot].gWrite.load()(0x20, 42);
        QWindow* window = app.GetMainFrame()->windowHandle();
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QMenu* file = app.GetMainFrame()->menuBar()->actions()[0]->menu();
        if (!QTest::qWaitFor([&] { return file->isVisible(); }, 5000)) QCoreApplication::exit(6);
        QTest::keyClick(file, Qt::Key_X);
        if (!app.HasEnded()) QCoreApplication::exit(7);
    });
    const int status = app.Run();
    if (DeviceTable[slot].loaded.load() != 0) return 8;
    SetMessageBoxHook({});
    return status != 0 ? status : result;
}
