// The orvel program in a process of its own, a machine running inside a
// device that never answers, ended by File > Exit; the prompt is answered
// Quit, or Close Machine with "close". The machine sits in IN from the Stall
// device's port given in hex: 11 only waits, 13 waits holding stdout's lock.
// The process must end (status 0) without waiting for the stuck thread,
// without unloading the device under it and without taking a lock it holds,
// the recent-file list written.
//   exit_with_stuck_device <Stall.d85> <executable directory> <settings directory> <quit|close> <port>
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/device_config_file.h"
#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"
#include "shell/stuck_machine_prompt.h"
#include "tests/shell/stall_device_support.h"

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[3]));
    SetMessageBoxHook([](const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        std::_Exit(3);
    });
    const bool closeMachine = std::string(argv[4]) == "close";
    const auto port = static_cast<uint8_t>(std::stoi(argv[5], nullptr, 16));
    SetStuckMachineHook([closeMachine](const QString& text) {
        std::fprintf(stderr, "prompt: %s\n", qPrintable(text));
        return closeMachine ? StuckMachineChoice::CloseMachine : StuckMachineChoice::Quit;
    });

    COrvelApp app;
    if (!app.InitInstance({QStringLiteral("orvel")})) return 4;
    ExeDirectory = argv[2];
    InstallStallDevice(argv[1], ExeDirectory, {{port, kPortFlagIn}});
    ListDevices();
    if (!LoadDevice(0)) return 5;
    app.AddToRecentFileList(QString::fromStdString(ExeDirectory + "/image.bin"));

    app.OnFileNew();
    COrvelDoc* doc = app.GetMainFrame()->MDIGetActive()->GetDocument();
    {
        MachineLock lock = doc->LockMachine();
        const uint8_t program[] = {0xDB, port, 0xC3, 0x00, 0x00};  // loop: IN port; JMP loop
        for (uint16_t i = 0; i < sizeof program; ++i) lock.Machine().m_memory.PokeByte(i, program[i]);
    }
    app.GetMainFrame()->ExecuteCommand(ID_RUN);
    if (!QTest::qWaitFor([&] { return doc->CurrentDeviceCall().inside; }, 20000)) return 6;
    QTimer::singleShot(0, [&] { app.OnAppExit(); });
    app.Run();
    return 7;  // Quit, or the end of Run with a worker left inside, ends the process before this
}
