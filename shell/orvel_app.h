// COrvelApp: the program's application object. It starts the program
// (InitInstance), ends it (ExitInstance), handles File New, File Open, the
// recent files, Exit and About, and sees every key event of the GUI thread
// before its receiver does (PreTranslateMessage): the loaded plug-ins are
// offered it first, then a key of the key table aimed at the main window
// becomes its command.
//
// Tests and other in-process drivers build the real program on the
// QApplication they already have, without entering its event loop:
//
//     COrvelApp app;
//     ASSERT_TRUE(app.InitInstance({"orvel", imagePath}));  // main window shown
//     QTest::keyClick(app.GetMainFrame()->windowHandle(), Qt::Key_F7);
//     ...
//     app.ExitInstance();  // or let the destructor do it
//
// The panes are the machine window's placeholders unless the driver installs
// a pane factory first (CChildFrame::SetPaneFactory(CreateMachinePane), as
// main() does). File dialogs can be answered through SetFileDialogHook.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/command_target.h"
#include "platform/recent_files.h"
#include "shell/main_frame.h"

class COrvelDoc;
class QEvent;

class COrvelApp : public QObject, public CommandTarget {
    Q_OBJECT
public:
    COrvelApp();
    ~COrvelApp() override;  // ExitInstance, if it has not run

    // Start-up on the running QApplication: the device tables, ExeDirectory,
    // sockets, the recent files, the main frame with its Devices dialog, the
    // command line (arguments[1], when given, opens as the first machine
    // window), then the main window is shown. false when the program must end:
    // the reason has been shown in a message box.
    bool InitInstance(const QStringList& arguments);
    // The event loop, then ExitInstance; the event loop's exit status.
    int Run();
    // The end: every machine window closed and its worker joined, the recent
    // files written, the main frame gone, then every plug-in unloaded. Runs
    // once; returns the exit status.
    int ExitInstance();
    // True once File > Exit (or the main window's close box) has closed the
    // main window.
    bool HasEnded() const { return m_ended; }

    // true when the event was consumed and must go no further.
    bool PreTranslateMessage(QObject* receiver, QEvent* event);

    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    const QStringList& RecentFileList() const { return m_recentFiles.Files(); }
    void AddToRecentFileList(const QString& path);

    // File New and File Open; OpenDocumentFile returns the new (or already
    // open) document, or null after a message.
    void OnFileNew();
    void OnFileOpen();
    COrvelDoc* OpenDocumentFile(const QString& path);
    void OnFileMruFile(int index);
    void OnAppExit();
    void OnAppAbout();

    // The open and save file dialogs (one filter: all files). Empty when the
    // user cancels.
    QString PromptFileName(bool save, const QString& suggested);
    // Tests answer the file dialogs: (save, suggested) -> path or empty.
    using FileDialogHook = std::function<QString(bool save, const QString& suggested)>;
    static void SetFileDialogHook(FileDialogHook hook);

    // Called by the main frame when it has closed for good.
    void OnMainFrameClosed();
    // Ends the process at once, without waiting for a worker stuck inside a
    // device or releasing the plug-ins: what must last (the recent-file
    // list) is written first.
    [[noreturn]] void QuitNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CMainFrame> m_mainFrame;
    RecentFiles m_recentFiles;
    bool m_started = false;
    bool m_recentLoaded = false;
    bool m_exited = false;
    bool m_ended = false;
    int m_exitCode = 0;
};

// The whole program, for main(): QApplication, start-up, event loop, end.
int OrvelMain(int argc, char** argv);
