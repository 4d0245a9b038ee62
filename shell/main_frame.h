// CMainFrame: the program's main window. An MDI area of machine windows, the
// menu bars 128 (no machine window) and 129 (a machine window active), four
// toolbars along the top, the status bar with its prompt line and lock-key
// indicators, and the Devices dialog kept beside the window's top-right corner.
//
// Commands come from menu items, buttons and the key table (COrvelApp) and go
// down one route: the active machine window's active pane, its document, the
// document's file commands, the machine window, the application, this frame.
// GUI thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <unordered_map>
#include <vector>

#include "platform/command_target.h"
#include "shell/command_table.h"
#include "shell/document_file_commands.h"

class CChildFrame;
class CDevicesDlg;
class COrvelApp;
class COrvelDoc;
class QAction;
class QLabel;
class QScreen;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    // Builds the window (90% of the screen, centred, not yet shown), its menus,
    // bars and status bar, and the Devices dialog, which shows with it.
    explicit CMainFrame(COrvelApp& app);
    // The first show also shows the Devices dialog.
    void setVisible(bool visible) override;
    ~CMainFrame() override;

    // Machine windows. AddMachineWindow takes the document: it is ended and
    // deleted when its window closes.
    CChildFrame* AddMachineWindow(COrvelDoc* doc);
    // The machine window the commands go to (also while another top-level
    // window, such as a plug-in's, has the focus), or null.
    CChildFrame* MDIGetActive() const;
    const std::vector<CChildFrame*>& MachineWindows() const { return m_frames; }
    // Closes every machine window, joining each document's worker.
    void CloseAllMachineWindows();

    CommandRoute GetCommandRoute();
    // A command from a key, a menu item or a button: run by the first target on
    // the route that maps it, unless that target has it disabled. false when
    // nothing ran it.
    bool ExecuteCommand(int id);
    // What menus and buttons show now: availability, check marks, the menu bar
    // of the active window kind and the caption. Runs when the program goes
    // idle and when a menu opens.
    void OnIdleUpdateCmdUI();
    // Rewrites the File menus' recent-file items from the application's list.
    void UpdateRecentFileItems();
    // CAP, NUM and SCRL from the keyboard's lock keys, where they can be read.
    void UpdateIndicators();

    QAction* CommandAction(int id) const;
    QToolBar* Toolbar(int index) const { return m_bars[index]; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    CDevicesDlg* DevicesDialog() const { return m_devicesDlg; }
    // The status bar's message pane and the three indicators.
    QLabel* MessagePane() const { return m_message; }
    QLabel* Indicator(int index) const { return m_indicators[index]; }

    // View menu.
    void OnViewDevices();
    void ToggleBar(QWidget* bar);
    // F1 and Shift+F1.
    void OnHelp();

    // The status bar's message pane: a command's prompt, or the idle text.
    void ShowPrompt(int id);
    void ShowIdleMessage();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // No menu of bars on a right-click: the View menu shows and hides them.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void BuildActions();
    void BuildMenus(bool machine, std::vector<QMenu*>& menus);
    void BuildToolbars();
    void BuildStatusBar();
    void ShowMenus(bool machine);
    void UpdateTitle();
    void PlaceDevicesDialog();
    void KeepDevicesDialogOnScreen();
    int DevicesDialogLeftOnScreen(const QScreen* shown, int left) const;
    void OnChildClosing(CChildFrame* frame);
    // The frame's worker did not come back after a stop: asks the user, then
    // closes that machine without waiting for it, or quits.
    void OnMachineNotAnswering(CChildFrame* frame);
    // Names the device the worker is inside; the user closes the machine
    // (the worker is abandoned) or quits (no return).
    void AskAboutStuckWorker(COrvelDoc* doc);
    // Another machine window became the active one: its active pane shows the
    // active cursor colours, the one that was active before the inactive ones.
    void OnFrameActivated(QMdiSubWindow* window);

    COrvelApp& m_app;
    CDocumentFileCommands m_documentCommands;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_bars[kToolbarCount] = {};
    QLabel* m_message = nullptr;
    QLabel* m_indicators[3] = {};
    CDevicesDlg* m_devicesDlg = nullptr;
    std::unordered_map<int, QAction*> m_actions;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QMenu*> m_mainMenus;     // menu 128's top-level menus
    std::vector<QMenu*> m_machineMenus;  // menu 129's
    bool m_machineMenuShown = false;
    bool m_shownOnce = false;
    QWindow* m_devicesWindowToFrame = nullptr;  // the Devices dialog's, until its frame is known
    std::vector<CChildFrame*> m_frames;  // open, not closing
    QPointer<CChildFrame> m_activeFrame;  // the last machine window activated
};
