// The real plug-in host in a process of its own, on one plug-in file:
//   load_damaged_device <folder holding Devices/>
// loads slot 0 (a double-click), unloads it again, and writes "loaded" or
// each message the user was told, one per line, to stdout. A crash or hang
// here is what the program would have suffered.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    SetMessageBoxHook([](const QString& text) {
        std::printf("message: %s\n", qPrintable(QString(text).replace('\n', ' ')));
    });
    ResetDeviceTables();
    ExeDirectory = argv[1];
    if (ListDevices().size() != 1) return 3;
    if (LoadDevice(0)) {
        std::printf("loaded\n");
        if (!UnloadDevice(0)) return 4;
    }
    std::fflush(stdout);
    return 0;
}
