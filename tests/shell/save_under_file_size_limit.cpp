// The orvel program in a process of its own that its parent started under a
// file-size limit, started as main() starts it:
//   save_under_file_size_limit <folder>
// The folder is its executable's folder (layout file, Devices/Vartine.d85)
// and holds image.bin. The program loads the panel (which writes its .cfg
// when there is none), opens the image, saves it with Ctrl+S and saves the
// layout; each message the user was told goes to stdout as one line, then
// "done". Nothing here touches SIGXFSZ: the program's start-up must.
#include <QApplication>
#include <QSettings>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "devices/device_host.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/settings");
    SetMessageBoxHook([](const QString& text) {
        std::printf("message: %s\n", qPrintable(QString(text).replace('\n', ' ')));
    });

    COrvelApp app;
    if (!app.InitInstance({QStringLiteral("orvel")})) return 3;
    ExeDirectory = folder.toStdString();
    if (ListDevices().size() != 1 || !LoadDevice(0)) return 4;
    if (!app.OpenDocumentFile(folder + "/image.bin")) return 5;
    CMainFrame* frame = app.GetMainFrame();
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) return 6;
    QTest::keyClick(frame->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    frame->ExecuteCommand(ID_SAVE_LAYOUT);
    std::printf("done\n");
    std::fflush(stdout);
    app.ExitInstance();
    return 0;
}
