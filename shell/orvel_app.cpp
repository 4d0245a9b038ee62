#include "shell/orvel_app.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "devices/message_offer.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "platform/sockets.h"
#include "shell/about_dlg.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/device_error_box.h"
#include "shell/document.h"
#include "shell/key_table.h"
#include "shell/lock_keys.h"
#include "shell/main_frame.h"

namespace {
COrvelApp::FileDialogHook& DialogHook() {
    static COrvelApp::FileDialogHook hook;
    return hook;
}

// The keys never offered to the plug-ins: they reach the key table from any
// window of the program that is not a modal dialog.
bool IsReservedKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier) return false;
    return key == Qt::Key_F2 || key == Qt::Key_F7 || key == Qt::Key_F9 || key == Qt::Key_F12;
}

bool IsKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The end of a process with a worker left inside a device. That thread may
// hold a stdio stream's lock for good (a device inside a write to a full pipe
// or a paused terminal), so stdio is not flushed: a flush takes every
// stream's lock, and could wait on the full pipe as well. The device's own
// unwritten output is lost with the process.
[[noreturn]] void EndProcessNow(int status) { std::_Exit(status); }
}  // namespace

COrvelApp::COrvelApp() {
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    for (int i = 0; i < kRecentFileCount; ++i)
        MapCommand(ID_FILE_MRU_FILE1 + i, [this, i] { OnFileMruFile(i); },
                   [this, i](CommandUi& ui) { ui.enabled = i < m_recentFiles.Files().size(); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

COrvelApp::~COrvelApp() { ExitInstance(); }

bool COrvelApp::InitInstance(const QStringList& arguments) {
    // Beyond a file-size limit a write then fails with EFBIG, and the save
    // (or a plug-in's) says so, instead of the signal ending the program
    // with every open machine in it. First, before anything writes.
    std::signal(SIGXFSZ, SIG_IGN);
    m_started = true;
    ResetDeviceTables();
    RecordExeDirectory();
    if (!StartSockets()) {
        ShowMessageBox(QString::fromUtf8(kSocketsFailedText));
        return false;
    }
    m_recentFiles.Load();
    m_recentLoaded = true;
    InstallDeviceErrorMessageBox();
    // The plug-ins' windows are top-level windows too: the program ends with
    // its main window, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    m_mainFrame = new CMainFrame(*this);
    m_mainFrame->UpdateRecentFileItems();
    qApp->installEventFilter(this);

    if (arguments.size() > 1 && !OpenDocumentFile(arguments[1])) return false;

    m_mainFrame->show();
    m_mainFrame->activateWindow();
    m_mainFrame->OnIdleUpdateCmdUI();
    return true;
}

int COrvelApp::Run() {
    const int status = m_ended ? m_exitCode : QApplication::exec();
    // The abandoned thread may hold stderr's lock, which a Qt message on the
    // way out would wait on.
    if (COrvelDoc::AbandonedWorkerCount() > 0) qInstallMessageHandler(DropMessage);
    ExitInstance();
    // A worker left inside a device would run on into the teardown below main.
    if (COrvelDoc::AbandonedWorkerCount() > 0) EndProcessNow(status);
    return status;
}

int COrvelApp::ExitInstance() {
    if (!m_started || m_exited) return m_exitCode;
    m_exited = true;
    qApp->removeEventFilter(this);
    if (m_mainFrame) m_mainFrame->CloseAllMachineWindows();
    if (m_recentLoaded) m_recentFiles.Save();
    delete m_mainFrame.data();
    // Before the QApplication goes, so that no plug-in window outlives it.
    // A plug-in still inside its configure call is left loaded, and all are
    // when a worker was left inside one: the process then ends at once.
    if (COrvelDoc::AbandonedWorkerCount() == 0) UnloadAllDevices();
    return m_exitCode;
}

bool COrvelApp::eventFilter(QObject* watched, QEvent* event) {
    if (!IsKeyEvent(event->type())) return false;
    return PreTranslateMessage(watched, event);
}

bool COrvelApp::PreTranslateMessage(QObject* receiver, QEvent* event) {
    // A key event reaches the window first, then its focus widget: the widget
    // step is the one that counts.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !m_mainFrame) return false;
    const QEvent::Type type = event->type();
    // A lock key may have changed, in whichever window it was typed. Other
    // keys leave the indicators alone: asking the X server costs a round trip.
    if (type == QEvent::KeyRelease && IsLockKey(static_cast<QKeyEvent*>(event)->key())) m_mainFrame->UpdateIndicators();
    // A plug-in's own window keeps its keys.
    if (OfferDeviceMessage(receiver, event) == 1) return false;
    if (type == QEvent::KeyRelease) return false;
    // Modal dialogs and open menus keep their keys, as does the menu bar while
    // the keyboard walks it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (qobject_cast<QMenuBar*>(widget)) return false;

    auto* key = static_cast<QKeyEvent*>(event);
    const bool mainWindow = widget->window() == m_mainFrame;
    if (!mainWindow && !IsReservedKey(key->key(), key->modifiers())) return false;
    const int command = LookUpKey(key->key(), key->modifiers());
    if (command == 0) return false;

    if (type == QEvent::ShortcutOverride) {
        // The key is ours: no shortcut of a widget may take it before the
        // key press arrives here.
        event->accept();
        return true;
    }
    m_mainFrame->ExecuteCommand(command);
    return true;
}

void COrvelApp::AddToRecentFileList(const QString& path) {
    m_recentFiles.Add(path);
    if (m_mainFrame) m_mainFrame->UpdateRecentFileItems();
}

void COrvelApp::OnFileNew() {
    auto* doc = new COrvelDoc;
    doc->OnNewDocument();
    m_mainFrame->AddMachineWindow(doc);
}

void COrvelApp::OnFileOpen() {
    const QString path = PromptFileName(false, QString());
    if (!path.isEmpty()) OpenDocumentFile(path);
}

COrvelDoc* COrvelApp::OpenDocumentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file already open: its window comes to the front instead.
    for (CChildFrame* frame : m_mainFrame->MachineWindows()) {
        if (frame->GetDocument()->GetPathName() == absolute) {
            m_mainFrame->MdiArea()->setActiveSubWindow(frame);
            return frame->GetDocument();
        }
    }
    auto* doc = new COrvelDoc;
    if (!doc->OnOpenDocument(path)) {  // the document has said why
        delete doc;
        return nullptr;
    }
    m_mainFrame->AddMachineWindow(doc);
    AddToRecentFileList(doc->GetPathName());
    return doc;
}

void COrvelApp::OnFileMruFile(int index) {
    if (index < 0 || index >= m_recentFiles.Files().size()) return;
    const QString path = m_recentFiles.Files()[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened leaves the list.
        m_recentFiles.Remove(path);
        m_mainFrame->UpdateRecentFileItems();
    }
}

void COrvelApp::OnAppExit() {
    if (m_mainFrame) m_mainFrame->close();
}

void COrvelApp::OnMainFrameClosed() {
    m_ended = true;
    QCoreApplication::exit(m_exitCode);
}

void COrvelApp::QuitNow() {
    // Qt's messages reach stderr through stdio, whose lock the stuck thread
    // may hold: the settings file's write below must not wait on it.
    qInstallMessageHandler(DropMessage);
    if (m_recentLoaded) m_recentFiles.Save();
    EndProcessNow(m_exitCode);
}

void COrvelApp::OnAppAbout() { ShowAboutBox(m_mainFrame); }

void COrvelApp::SetFileDialogHook(FileDialogHook hook) { DialogHook() = std::move(hook); }

QString COrvelApp::PromptFileName(bool save, const QString& suggested) {
    if (DialogHook()) return DialogHook()(save, suggested);
    const QString filter = QStringLiteral("All Files (*)");
    if (save) return QFileDialog::getSaveFileName(m_mainFrame, QStringLiteral("Save As"), suggested, filter);
    return QFileDialog::getOpenFileName(m_mainFrame, QStringLiteral("Open"), suggested, filter);
}

int OrvelMain(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "Orvel needs a display. Start it from a desktop session, or without one under a\n"
                     "virtual display:  xvfb-run -a %s [memory-image]\n",
                     argc > 0 ? argv[0] : "orvel");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    COrvelApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
