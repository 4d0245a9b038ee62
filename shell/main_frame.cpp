#include "shell/main_frame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <chrono>

#include "devices/device_host.h"
#include "devices/devices_dlg.h"
#include "devices/my_list_ctrl.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "platform/window_owner.h"
#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/document.h"
#include "shell/lock_keys.h"
#include "shell/orvel_app.h"
#include "shell/orvel_icon.h"
#include "shell/stuck_machine_prompt.h"

namespace {
// The command a menu item or button stands for.
constexpr const char* kCommandProperty = "commandId";

int CommandOf(const QObject* object) {
    return object ? object->property(kCommandProperty).toInt() : 0;
}

constexpr int kCheckedCommands[] = {ID_RUN,
                                    ID_VIEW_BREAKPOINTS_DIALOG,
                                    ID_EMULATION_SPEED,
                                    ID_VIEW_TOOLBAR,
                                    ID_VIEW_RUN_TOOLBAR,
                                    ID_VIEW_BREAKPOINTS_TOOLBAR,
                                    ID_VIEW_HARDWARE_TOOLBAR,
                                    ID_VIEW_STATUS_BAR,
                                    ID_VIEW_DEVICES};

// The Devices dialog's top-left corner relative to the main window's outer
// top-right corner.
constexpr int kDevicesLeftOfRight = 360;
constexpr int kDevicesBelowTop = 80;

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};
}  // namespace

CMainFrame::CMainFrame(COrvelApp& app) : m_app(app), m_documentCommands(*this, app) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QString::fromUtf8(kMainFrameTitle));
    setWindowIcon(OrvelIcon());

    // 90% of the screen, centred.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const int width = s.width() * 9 / 10;
        const int height = s.height() * 9 / 10;
        resize(width, height);
        move(s.x() + (s.width() - width) / 2, s.y() + (s.height() - height) / 2);
    }

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        OnFrameActivated(window);
        OnIdleUpdateCmdUI();
    });

    BuildActions();
    BuildMenus(false, m_mainMenus);
    BuildMenus(true, m_machineMenus);
    ShowMenus(false);
    BuildToolbars();
    BuildStatusBar();

    m_devicesDlg = new CDevicesDlg(this);
    m_devicesDlg->installEventFilter(this);
    // The list fills itself when it takes the focus, which a dialog shown
    // beside a starting main window does not get.
    m_devicesDlg->m_list->RefreshDeviceList();

    MapCommand(ID_VIEW_STATUS_BAR, [this] { ToggleBar(statusBar()); },
               [this](CommandUi& ui) { ui.checked = !statusBar()->isHidden(); });
    MapCommand(ID_VIEW_DEVICES, [this] { OnViewDevices(); },
               [this](CommandUi& ui) { ui.checked = m_devicesDlg->isVisible(); });
    for (int help : {ID_HELP, ID_CONTEXT_HELP, ID_HELP_FINDER, ID_DEFAULT_HELP}) MapCommand(help, [this] { OnHelp(); });

    // Lock keys pressed while another program had the keyboard.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) UpdateIndicators();
    });
    // Idle: the moment the event loop has nothing left to do.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CMainFrame::OnIdleUpdateCmdUI);
}

CMainFrame::~CMainFrame() {
    // Machine windows still open end their documents first.
    CloseAllMachineWindows();
}

void CMainFrame::BuildActions() {
    auto add = [this](int id, const char* text) {
        if (m_actions.count(id)) return;
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setProperty(kCommandProperty, id);
        const std::string_view tip = PromptToolTip(id);
        if (!tip.empty()) action->setToolTip(QString::fromUtf8(tip.data(), static_cast<int>(tip.size())));
        if (const char* image = CommandImage(id)) {
            action->setIcon(QIcon(QString::fromUtf8(image)));
            action->setIconVisibleInMenu(false);  // pictures on the buttons, check marks in the menus
        }
        for (int checked : kCheckedCommands)
            if (checked == id) action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_actions[id] = action;
    };
    for (bool machine : {false, true})
        for (const MenuEntry& entry : machine ? MachineMenuEntries() : MainMenuEntries())
            if (entry.command != 0 && entry.command != ID_FILE_MRU_FILE1) add(entry.command, entry.text);
    // The recent files: a greyed placeholder while the list is empty.
    m_recentPlaceholder = new QAction(QString::fromUtf8(kRecentFilePlaceholder), this);
    m_recentPlaceholder->setEnabled(false);
    for (int i = 0; i < kRecentFileCount; ++i) {
        add(ID_FILE_MRU_FILE1 + i, "");
        m_actions[ID_FILE_MRU_FILE1 + i]->setVisible(false);
    }
}

void CMainFrame::BuildMenus(bool machine, std::vector<QMenu*>& menus) {
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    for (const MenuEntry& entry : machine ? MachineMenuEntries() : MainMenuEntries()) {
        const QString text = entry.text ? QString::fromUtf8(entry.text) : QString();
        if (entry.depth == 0) {
            top = new QMenu(text, this);
            menus.push_back(top);
            connect(top, &QMenu::aboutToShow, this, &CMainFrame::OnIdleUpdateCmdUI);
            connect(top, &QMenu::hovered, this, [this](QAction* action) { ShowPrompt(CommandOf(action)); });
            connect(top, &QMenu::aboutToHide, this, &CMainFrame::ShowIdleMessage);
            continue;
        }
        QMenu* into = entry.depth == 1 ? top : sub;
        if (!entry.text) {
            into->addSeparator();
        } else if (entry.command == 0) {
            sub = into->addMenu(text);
            connect(sub, &QMenu::hovered, this, [this](QAction* action) { ShowPrompt(CommandOf(action)); });
        } else if (entry.command == ID_FILE_MRU_FILE1) {
            into->addAction(m_recentPlaceholder);
            for (int i = 0; i < kRecentFileCount; ++i) into->addAction(m_actions[ID_FILE_MRU_FILE1 + i]);
        } else {
            into->addAction(m_actions[entry.command]);
        }
    }
}

void CMainFrame::ShowMenus(bool machine) {
    menuBar()->clear();
    for (QMenu* menu : machine ? m_machineMenus : m_mainMenus) menuBar()->addMenu(menu);
    m_machineMenuShown = machine;
}

void CMainFrame::BuildToolbars() {
    int index = 0;
    for (const ToolbarInfo& info : Toolbars()) {
        auto* bar = new QToolBar(QString::fromUtf8(info.title), this);
        bar->setObjectName(QString::fromUtf8(info.objectName));
        bar->setIconSize(QSize(16, 15));
        bar->setMovable(true);
        bar->setFloatable(true);
        for (int id : info.buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_actions.at(id);
            bar->addAction(action);
            if (QWidget* button = bar->widgetForAction(action)) {
                button->setProperty(kCommandProperty, id);
                button->installEventFilter(this);
            }
        }
        MapCommand(info.viewCommand, [this, bar] { ToggleBar(bar); },
                   [bar](CommandUi& ui) { ui.checked = !bar->isHidden(); });
        // A floating bar closed by its own close box unchecks its menu item.
        connect(bar, &QToolBar::visibilityChanged, this, &CMainFrame::OnIdleUpdateCmdUI);
        addToolBar(Qt::TopToolBarArea, bar);
        m_bars[index++] = bar;
    }
}

void CMainFrame::BuildStatusBar() {
    m_message = new QLabel(QString::fromUtf8(kIdleMessage));
    m_message->setObjectName(QStringLiteral("messagePane"));
    statusBar()->addWidget(m_message, 1);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QString::fromUtf8(kIndicatorTexts[i]));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicatorTexts[i])) + 8);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(label);
        m_indicators[i] = label;
    }
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators() {
    const LockKeyState state = ReadLockKeys();
    const bool on[3] = {state.caps, state.num, state.scroll};
    for (int i = 0; i < 3; ++i) {
        const QString text = state.readable && on[i] ? QString::fromUtf8(kIndicatorTexts[i]) : QString();
        if (m_indicators[i]->text() != text) m_indicators[i]->setText(text);
    }
}

QAction* CMainFrame::CommandAction(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CChildFrame* CMainFrame::AddMachineWindow(COrvelDoc* doc) {
    auto* frame = new CChildFrame(doc);
    m_frames.push_back(frame);
    connect(frame, &CChildFrame::Closing, this, &CMainFrame::OnChildClosing);
    connect(doc, &DocumentBase::TitleChanged, this, &CMainFrame::UpdateTitle);
    // Queued: the stop or Run that found the worker stuck returns first.
    connect(doc, &COrvelDoc::WorkerNotAnswering, frame, [this, frame] { OnMachineNotAnswering(frame); },
            Qt::QueuedConnection);
    m_mdiArea->addSubWindow(frame);
    // The document's tool windows stay above this window.
    SetWindowOwner(&doc->m_breakPointsDlg, this);
    SetWindowOwner(&doc->m_speedDlg, this);
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
    OnIdleUpdateCmdUI();
    return frame;
}

CChildFrame* CMainFrame::MDIGetActive() const {
    auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
    if (!frame || std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end()) return nullptr;
    return frame;
}

void CMainFrame::OnChildClosing(CChildFrame* frame) {
    auto it = std::find(m_frames.begin(), m_frames.end(), frame);
    if (it == m_frames.end()) return;
    m_frames.erase(it);
    COrvelDoc* doc = frame->GetDocument();
    if (!doc->OnCloseDocument()) AskAboutStuckWorker(doc);
    doc->m_speedDlg.hide();
    doc->m_breakPointsDlg.hide();
    // The document outlives its window's panes, which may still read it; one
    // whose worker was left inside a device lives as long as that thread.
    if (!doc->HasAbandonedWorker()) connect(frame, &QObject::destroyed, doc, [doc] { delete doc; });
    frame->deleteLater();
    OnIdleUpdateCmdUI();
}

void CMainFrame::AskAboutStuckWorker(COrvelDoc* doc) {
    QString text = QString::fromStdString(DeviceNotAnsweringText(doc->CurrentDeviceCall()));
    if (text.isEmpty()) text = QStringLiteral("The machine %1 does not stop.").arg(doc->GetTitle());
    if (AskAboutStuckMachine(this, text) == StuckMachineChoice::Quit) m_app.QuitNow();  // does not return
    // The device may have answered while the prompt was up: a worker that has
    // ended is joined, not abandoned (abandoning one ends the program hard).
    if (doc->StopWorker(std::chrono::milliseconds(0))) return;
    doc->AbandonWorker();
}

void CMainFrame::OnMachineNotAnswering(CChildFrame* frame) {
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end()) return;
    COrvelDoc* doc = frame->GetDocument();
    // It may have come back while the notice waited in the queue.
    if (doc->StopWorker(std::chrono::milliseconds(0))) {
        doc->UpdateAllViews();
        doc->RefreshBreakpointList();
        return;
    }
    AskAboutStuckWorker(doc);
    frame->close();
}

void CMainFrame::CloseAllMachineWindows() {
    // A copy: each close takes its window off the list.
    const std::vector<CChildFrame*> frames = m_frames;
    for (CChildFrame* frame : frames) frame->close();
}

CommandRoute CMainFrame::GetCommandRoute() {
    CommandRoute route;
    if (CChildFrame* child = MDIGetActive()) {
        if (CMachinePane* pane = child->GetActivePane()) route.push_back(pane->PaneCommands());
        route.push_back(child->GetDocument());
        route.push_back(&m_documentCommands);
        route.push_back(child);
    }
    route.push_back(&m_app);
    route.push_back(this);
    return route;
}

bool CMainFrame::ExecuteCommand(int id) {
    bool ran = false;
    {
        const CommandRoute route = GetCommandRoute();
        // A command whose item is greyed is not run, also when a key sends it.
        if (QueryCommandUi(route, id).enabled) ran = RouteCommand(route, id);
    }
    // The command may have closed this window's last machine window or ended
    // the program; what is left shows its new state at once.
    if (!m_app.HasEnded()) OnIdleUpdateCmdUI();
    return ran;
}

void CMainFrame::OnIdleUpdateCmdUI() {
    const bool machine = MDIGetActive() != nullptr;
    if (machine != m_machineMenuShown) ShowMenus(machine);
    UpdateTitle();
    const CommandRoute route = GetCommandRoute();
    for (const auto& [id, action] : m_actions) {
        const CommandUi ui = QueryCommandUi(route, id);
        if (action->isEnabled() != ui.enabled) action->setEnabled(ui.enabled);
        if (action->isCheckable() && action->isChecked() != ui.checked) action->setChecked(ui.checked);
    }
}

void CMainFrame::UpdateRecentFileItems() {
    const QStringList& files = m_app.RecentFileList();
    m_recentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_actions[ID_FILE_MRU_FILE1 + i];
        action->setVisible(i < files.size());
        if (i < files.size()) {
            // An ampersand in a file name is shown, not taken for a mnemonic.
            QString name = QDir::toNativeSeparators(files[i]);
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        }
    }
}

void CMainFrame::UpdateTitle() {
    QString title = QString::fromUtf8(kMainFrameTitle);
    CChildFrame* child = MDIGetActive();
    if (child && !child->isMaximized()) title += QStringLiteral(" - ") + child->GetDocument()->GetTitle();
    if (windowTitle() != title) setWindowTitle(title);
}

void CMainFrame::ToggleBar(QWidget* bar) { bar->setVisible(bar->isHidden()); }

void CMainFrame::OnViewDevices() {
    if (m_devicesDlg->isVisible()) {
        m_devicesDlg->hide();
    } else {
        PlaceDevicesDialog();
        m_devicesDlg->showNormal();
    }
    activateWindow();
    if (CChildFrame* child = MDIGetActive()) {
        if (QWidget* pane = child->GetActivePane()->PaneWidget()) pane->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void CMainFrame::OnHelp() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString file = QString::fromStdString(ExeDirectory) + QLatin1Char('/') + exe + QStringLiteral(".hlp");
    ShowMessageBox(QStringLiteral("Orvel has no help file: %1 was not found.").arg(QDir::toNativeSeparators(file)));
}

void CMainFrame::ShowPrompt(int id) {
    const std::string_view text = PromptStatusText(id);
    m_message->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

void CMainFrame::ShowIdleMessage() { m_message->setText(QString::fromUtf8(kIdleMessage)); }

// The list is as wide as its texts, which can take the Devices dialog past
// the screen's right edge; there it stops at the edge.
int CMainFrame::DevicesDialogLeftOnScreen(const QScreen* shown, int left) const {
    if (!shown) return left;
    const QRect area = shown->availableGeometry();
    return std::max(area.left(), std::min(left, area.right() + 1 - m_devicesDlg->frameGeometry().width()));
}

void CMainFrame::PlaceDevicesDialog() {
    const QRect f = frameGeometry();
    m_devicesDlg->move(DevicesDialogLeftOnScreen(screen(), f.x() + f.width() - kDevicesLeftOfRight),
                       f.y() + kDevicesBelowTop);
}

void CMainFrame::KeepDevicesDialogOnScreen() {
    const QRect frame = m_devicesDlg->frameGeometry();
    const int left = DevicesDialogLeftOnScreen(m_devicesDlg->screen(), frame.x());
    if (left < frame.x()) m_devicesDlg->move(left, frame.y());
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    PlaceDevicesDialog();
}

void CMainFrame::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    if (!visible || m_shownOnce) return;
    m_shownOnce = true;
    // The Devices dialog comes up with this window, just after it: mapped
    // before its owner, a window manager could not tell whose tool it is and
    // would leave it under this window.
    PlaceDevicesDialog();
    m_devicesDlg->show();
    if (QWindow* window = m_devicesDlg->windowHandle()) {
        window->installEventFilter(this);
        m_devicesWindowToFrame = window;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    CloseAllMachineWindows();
    if (!m_frames.empty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    m_devicesDlg->hide();
    m_app.OnMainFrameClosed();
}

bool CMainFrame::event(QEvent* event) {
    // The message pane is written by ShowPrompt and ShowIdleMessage alone:
    // Qt's own status tips know nothing of commands without a prompt.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A place given to the Devices dialog before its window manager framed it
    // lands on its client area instead of its frame: once it is framed and
    // shown, it is placed once more.
    // Its list grows with its texts when a plug-in is loaded; grown past the
    // screen's right edge, the dialog moves back to stop at it.
    if (watched == m_devicesDlg) {
        if (event->type() == QEvent::Resize) KeepDevicesDialogOnScreen();
        return QMainWindow::eventFilter(watched, event);
    }
    if (m_devicesWindowToFrame && watched == m_devicesWindowToFrame) {
        if (event->type() == QEvent::Expose && m_devicesDlg->frameGeometry() != m_devicesDlg->geometry()) {
            m_devicesWindowToFrame->removeEventFilter(this);
            m_devicesWindowToFrame = nullptr;
            PlaceDevicesDialog();
        }
        return QMainWindow::eventFilter(watched, event);
    }
    // The toolbar buttons: the prompt while the pointer rests on one, and no
    // tooltip for a command without one.
    switch (event->type()) {
    case QEvent::Enter:
        ShowPrompt(CommandOf(watched));
        break;
    case QEvent::Leave:
        ShowIdleMessage();
        break;
    case QEvent::ToolTip:
        if (PromptToolTip(CommandOf(watched)).empty()) {
            QToolTip::hideText();
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnFrameActivated(QMdiSubWindow* window) {
    // None active means the main window lost the focus (a dialog, another
    // program): the machine window stays the active one, as its cursor shows.
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (!frame || frame == m_activeFrame) return;
    if (m_activeFrame) m_activeFrame->OnActivateFrame(false);
    m_activeFrame = frame;
    frame->OnActivateFrame(true);
}
