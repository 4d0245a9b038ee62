// The real program on the test's QApplication: COrvelApp started as main()
// starts it, its settings, layout file and Devices folder in a folder of the
// test's own, message boxes and file dialogs answered by the test, and panes
// that record the commands they take.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/child_frame.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"

// A pane that maps the given commands and logs each one it takes.
class RecordingPane : public QWidget, public CMachinePane, public CommandTarget {
public:
    RecordingPane(int index, std::span<const int> commands, std::vector<int>* log, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("pane%1").arg(index));
        setFocusPolicy(Qt::StrongFocus);
        for (int id : commands) MapCommand(id, [log, id] { log->push_back(id); });
    }
    QWidget* PaneWidget() override { return this; }
    CommandTarget* PaneCommands() override { return this; }
    void OnActivateView(bool) override {}
};

// Runs an event loop, which goes idle between events as the program's does,
// until done() holds or `ms` milliseconds pass; done() at the end.
inline bool RunLoopUntil(const std::function<bool()>& done, int ms = 5000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        m_savedExeDirectory = ExeDirectory;
        SetMessageBoxHook([this](const QString& text) { m_boxes.push_back(text); });
        COrvelApp::SetFileDialogHook([this](bool save, const QString& suggested) {
            m_dialogs.push_back({save, suggested});
            return m_nextFileName;
        });
        CChildFrame::SetPaneFactory([this](int index, COrvelDoc&, QWidget* parent) -> CMachinePane* {
            return new RecordingPane(index, PaneCommands(index), &m_taken, parent);
        });
        m_app = std::make_unique<COrvelApp>();
        m_started = m_app->InitInstance(Arguments());
        // The layout file and the Devices folder: the test's own.
        ExeDirectory = m_dir.path().toStdString();
        std::filesystem::create_directories(ExeDirectory + "/Devices");
        if (m_started) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        }
    }
    void TearDown() override {
        m_app.reset();
        CChildFrame::SetPaneFactory({});
        COrvelApp::SetFileDialogHook({});
        SetMessageBoxHook({});
        ExeDirectory = m_savedExeDirectory;
    }

    // The command line the program starts with.
    virtual QStringList Arguments() { return {QStringLiteral("orvel")}; }
    // The commands pane `index` maps (MachinePaneIndex): none by default.
    virtual std::vector<int> PaneCommands(int) { return {}; }

    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    CChildFrame* Active() const { return Frame()->MDIGetActive(); }
    QWidget* PaneWidget(int index) const { return Active()->GetPane(index)->PaneWidget(); }
    CChildFrame* New() {
        m_app->OnFileNew();
        return Active();
    }
    // Puts the keyboard focus in a pane of the active window; it becomes the
    // window's active pane.
    void FocusPane(int index) {
        PaneWidget(index)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Active()->GetActivePane() == Active()->GetPane(index); }, 2000));
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    struct Dialog {
        bool save;
        QString suggested;
    };

    QTemporaryDir m_dir;
    std::unique_ptr<COrvelApp> m_app;
    bool m_started = false;
    std::vector<int> m_taken;
    std::vector<QString> m_boxes;
    std::vector<Dialog> m_dialogs;
    QString m_nextFileName;
    std::string m_savedExeDirectory;
};
