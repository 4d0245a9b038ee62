// A user's session with the real program, by keys alone: start on a copy of
// an example image named on the command line, trace, run, stop, reset, save,
// and leave by File > Exit through the menu's keys. The program's own event
// loop runs throughout; the session is driven from inside it.
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"
#include "tests/shell/file_test_support.h"
#include "views/pane_factory.h"

namespace {
uint16_t Pc(COrvelDoc* doc) {
    MachineLock lock = doc->LockMachine();
    return lock.Machine().m_PC;
}
}  // namespace

TEST(EndToEnd, TraceRunStopResetSaveAndExitByKeys) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    const QString image = dir.filePath("echo.bin");
    ASSERT_TRUE(QFile::copy(ORVEL_EXAMPLES_DIR "/basic_io_echo.bin", image));
    const QByteArray original = FileBytes(image);
    ASSERT_EQ(original.size(), 12);

    std::vector<QString> boxes;
    SetMessageBoxHook([&](const QString& text) { boxes.push_back(text); });
    CChildFrame::SetPaneFactory(CreateMachinePane);
    const std::string savedExeDirectory = ExeDirectory;

    COrvelApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("orvel"), image}));
    CMainFrame* frame = app.GetMainFrame();
    int script = 0;  // how far the session got
    QTimer::singleShot(0, [&] {
        // Whatever happens, the program ends: an unfinished session exits with 1.
        struct EndAnyway {
            COrvelApp& app;
            ~EndAnyway() {
                if (!app.HasEnded()) QCoreApplication::exit(1);
            }
        } endAnyway{app};

        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QWindow* window = frame->windowHandle();
        ASSERT_EQ(frame->MachineWindows().size(), 1u);
        COrvelDoc* doc = frame->MDIGetActive()->GetDocument();
        EXPECT_EQ(doc->GetTitle(), "echo.bin");
        script = 1;

        // F7 three times: LXI SP (3 bytes), IN 20h (2), ADI 1 (2).
        for (uint16_t expected : {0x0003, 0x0005, 0x0007}) {
            QTest::keyClick(window, Qt::Key_F7);
            EXPECT_EQ(Pc(doc), expected);
        }
        script = 2;

        QTest::keyClick(window, Qt::Key_F9);
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 1; }, 5000));
        EXPECT_TRUE(frame->CommandAction(ID_RUN)->isChecked());  // the Run button shows pressed
        QTest::keyClick(window, Qt::Key_F9);
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0; }, 5000));
        EXPECT_FALSE(frame->CommandAction(ID_RUN)->isChecked());
        script = 3;

        QTest::keyClick(window, Qt::Key_F2, Qt::ControlModifier);
        EXPECT_EQ(Pc(doc), 0x0000);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        const QByteArray saved = FileBytes(image);
        ASSERT_EQ(saved.size(), 8192);
        EXPECT_EQ(saved.left(original.size()), original);
        script = 4;

        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QMenu* file = frame->menuBar()->actions()[0]->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
        QTest::keyClick(file, Qt::Key_X);
        script = 5;
    });
    const int status = app.Run();
    EXPECT_EQ(script, 5);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

    CChildFrame::SetPaneFactory({});
    SetMessageBoxHook({});
    ExeDirectory = savedExeDirectory;
}

// Saves pictures of the screen when ORVEL_SCREENSHOT_DIR names a folder: the
// main window with no document, then with two machine windows. Run under a
// real X server (xvfb-run) to see the Devices dialog and the whole screen.
TEST(EndToEnd, Pictures) {
    const QString out = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "set ORVEL_SCREENSHOT_DIR to save the main window's pictures";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    CChildFrame::SetPaneFactory(CreateMachinePane);
    const std::string savedExeDirectory = ExeDirectory;
    {
        COrvelApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("orvel")}));
        ExeDirectory = dir.path().toStdString();  // the layout file: the test's own
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        auto save = [&](const char* name) {
            // The windows paint before the screen is read.
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
            QScreen* screen = frame->screen();
            QPixmap shot = screen->grabWindow(0);
            if (shot.isNull() || QGuiApplication::platformName() == "offscreen") shot = frame->grab();
            EXPECT_TRUE(shot.save(QDir(out).filePath(QString::fromUtf8(name))));
        };
        save("main_window_empty.png");
        app.OnFileNew();
        ASSERT_TRUE(QFile::copy(ORVEL_EXAMPLES_DIR "/basic_io_echo.bin", dir.filePath("echo.bin")));
        app.OpenDocumentFile(dir.filePath("echo.bin"));
        save("main_window_two_machines.png");
        QMenuBar* bar = frame->menuBar();
        QAction* run = bar->actions()[2];
        run->menu()->popup(bar->mapToGlobal(bar->actionGeometry(run).bottomLeft()));
        save("main_window_run_menu.png");
        run->menu()->close();
    }
    CChildFrame::SetPaneFactory({});
    ExeDirectory = savedExeDirectory;
}
