// Starts a QApplication, loads the Basic I/O panel from a copy of the Devices
// folder, and ends with the panel still loaded. With "unload-at-exit" it calls
// UnloadAllDevices before the QApplication goes, as the program does;
// with "leave-loaded" it does not, and the plug-in must still let the process
// end cleanly. Exit code 0 means a clean end.
//   exit_with_device_loaded <Vartine.d85> unload-at-exit|leave-loaded
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool unloadAtExit = std::strcmp(argv[2], "unload-at-exit") == 0;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 2;
    const std::filesystem::path devices = std::filesystem::path(scratch.path().toStdString()) / "Devices";
    std::filesystem::create_directories(devices);
    std::filesystem::copy_file(argv[1], devices / "Vartine.d85");
    ExeDirectory = scratch.path().toStdString();

    int result = 0;
    {
        QApplication app(argc, argv);
        SetMessageBoxHook([&](const QString& text) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            result = 3;
        });
        ResetDeviceTables();
        if (ListDevices().size() != 1 || !LoadDevice(0)) return 4;
        // The panel takes an OUT and posts its refresh, still pending at exit.
        DeviceTable[0].gWrite.load()(0x20, 42);
        QTimer::singleShot(0, &app, &QApplication::quit);
        app.exec();
        DeviceTable[0].gWrite.load()(0x20, 43);
        if (unloadAtExit) UnloadAllDevices();
        SetMessageBoxHook(nullptr);
    }
    return result;
}
