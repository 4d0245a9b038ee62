// The main window as a user meets it: menus, toolbars, status bar, command
// availability, the Devices dialog beside it, and the File commands.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <sys/stat.h>

#include <algorithm>

#include "devices/devices_dlg.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/lock_keys.h"
#include "tests/shell/app_test_support.h"
#include "tests/shell/doc_test_support.h"
#include "tests/shell/file_test_support.h"

namespace {
// The menu bar as lines: "File", ">New\tCtrl+N", ">-", ">>Run" ...
QStringList MenuLines(QMenuBar* bar) {
    QStringList lines;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& indent) {
        for (QAction* action : menu->actions()) {
            if (!action->isVisible()) continue;
            lines << indent + (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->menu()) walk(action->menu(), indent + QLatin1Char('>'));
        }
    };
    for (QAction* top : bar->actions()) {
        lines << top->text();
        walk(top->menu(), QStringLiteral(">"));
    }
    return lines;
}

const QStringList kMenu128 = {
    "&File", ">&New\tCtrl+N", ">&Open...\tCtrl+O", ">-", ">Recent File", ">-", ">E&xit",
    "&View", ">&Toolbars", ">>&File", ">>Run", ">>Breakpoints", ">>Hardware", ">&Status Bar", ">Devices\tCtrl+D",
    "&About", ">&About Orvel...",
};

const QStringList kMenu129 = {
    "&File", ">&New\tCtrl+N", ">&Open...\tCtrl+O", ">&Close", ">&Save\tCtrl+S", ">Save &As...", ">-",
    ">Recent File", ">-", ">E&xit",
    "&View", ">&Toolbars", ">>&File", ">>Run", ">>Breakpoints", ">>Hardware", ">&Status Bar", ">Devices\tCtrl+D",
    ">Breakpoints Dialog\tCtrl+B",
    "&Run", ">Run\tF9", ">Go to cursor\tF4", ">Trace into\tF7", ">-", ">Program reset\tCtrl+F2",
    "&Breakpoints", ">Toggle\tF2", ">Disable Breakpoint\tF3", ">At\tAlt+F2", ">-", ">Delete All",
    "&Hardware", ">Copy binary to LPT\tF12",
    "&Options", ">Emulation Speed\tCTRL+T", ">Save Layout",
    "&About", ">&About Orvel...",
};

QStringList ButtonLine(QToolBar* bar) {
    QStringList line;
    for (QAction* action : bar->actions()) line << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    return line;
}
}  // namespace

class MainFrameTest : public AppTest {
protected:
    // The CPU pane takes the breakpoint commands, the memory panes the digits.
    std::vector<int> PaneCommands(int index) override {
        if (index == kPaneCpu)
            return {ID_BREAKPOINT_TOGGLE, ID_BREAKPOINT_DISABLE, ID_BREAKPOINT_AT, ID_BREAKPOINT_DELETE_ALL};
        if (index == kPaneMemoryUpper || index == kPaneMemoryLower) {
            std::vector<int> digits;
            for (int d = 0; d < 10; ++d) digits.push_back(ID_KEY_0 + d);
            return digits;
        }
        return {};
    }
    bool Enabled(int id) { return Frame()->CommandAction(id)->isEnabled(); }
    bool Checked(int id) { return Frame()->CommandAction(id)->isChecked(); }
};

TEST_F(MainFrameTest, StartsCentredOnNinetyPercentOfTheScreenWithNoDocument) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = Frame()->frameGeometry();
    EXPECT_EQ(Frame()->width(), screen.width() * 9 / 10);
    EXPECT_EQ(Frame()->height(), screen.height() * 9 / 10);
    EXPECT_EQ(frame.x(), screen.x() + (screen.width() - Frame()->width()) / 2);
    EXPECT_FALSE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator");
    EXPECT_TRUE(Frame()->MachineWindows().empty());
    EXPECT_EQ(MenuLines(Frame()->menuBar()), kMenu128);
    EXPECT_EQ(Frame()->MessagePane()->text(), "For Help, press F1");
}

TEST_F(MainFrameTest, MenuBarFollowsTheActiveWindowKindAndTheTitleItsDocument) {
    CChildFrame* first = New();
    EXPECT_EQ(MenuLines(Frame()->menuBar()), kMenu129);
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator - " + first->GetDocument()->GetTitle());
    CChildFrame* second = New();
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator - " + second->GetDocument()->GetTitle());
    Frame()->MdiArea()->setActiveSubWindow(first);
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator - " + first->GetDocument()->GetTitle());

    Frame()->ExecuteCommand(ID_FILE_CLOSE);
    Frame()->ExecuteCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(Frame()->MachineWindows().empty());
    EXPECT_EQ(MenuLines(Frame()->menuBar()), kMenu128);
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator");
}

TEST_F(MainFrameTest, FourMovableToolbarsOnOneRowWithTheirButtons) {
    const QStringList titles = {"File", "Run", "Breakpoints", "Hardware"};
    const QList<QStringList> buttons = {
        {"New", "Open", "Save"},
        {"Run", "Go to cursor", "Trace", "|", "Reset"},
        {"Toggle breakpoint", "Disable breakpoint", "Breakpoint at..", "|", "Delete all breakpoints"},
        {"Copy binary to LPT\tF12"},  // no tooltip of its own: Qt's fallback, never shown
    };
    int left = -1;
    for (int i = 0; i < 4; ++i) {
        QToolBar* bar = Frame()->Toolbar(i);
        EXPECT_EQ(bar->windowTitle(), titles[i]);
        EXPECT_EQ(Frame()->toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_TRUE(bar->isMovable() && bar->isFloatable());
        EXPECT_EQ(bar->y(), Frame()->Toolbar(0)->y()) << "one row";
        EXPECT_GT(bar->x(), left) << "in order";
        left = bar->x();
        EXPECT_EQ(ButtonLine(bar), buttons[i]);
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->icon().pixmap(16, 15).isNull()) << action->toolTip().toStdString();
            }
        }
    }
    EXPECT_TRUE(Frame()->CommandAction(ID_RUN)->isCheckable());
}

// What each command's menu item and button offer, in three situations.
TEST_F(MainFrameTest, AvailabilityFollowsTheRoute) {
    struct Row {
        int id;
        bool none, cpu, memory;
    };
    const Row rows[] = {
        {ID_FILE_NEW, 1, 1, 1},           {ID_FILE_OPEN, 1, 1, 1},
        {ID_FILE_CLOSE, 0, 1, 1},         {ID_FILE_SAVE, 0, 1, 1},
        {ID_FILE_SAVE_AS, 0, 1, 1},       {ID_FILE_MRU_FILE1, 0, 0, 0},
        {ID_APP_EXIT, 1, 1, 1},           {ID_APP_ABOUT, 1, 1, 1},
        {ID_VIEW_TOOLBAR, 1, 1, 1},       {ID_VIEW_RUN_TOOLBAR, 1, 1, 1},
        {ID_VIEW_BREAKPOINTS_TOOLBAR, 1, 1, 1}, {ID_VIEW_HARDWARE_TOOLBAR, 1, 1, 1},
        {ID_VIEW_STATUS_BAR, 1, 1, 1},    {ID_VIEW_DEVICES, 1, 1, 1},
        {ID_VIEW_BREAKPOINTS_DIALOG, 0, 1, 1},
        {ID_RUN, 0, 1, 1},                {ID_GO_TO_CURSOR, 0, 1, 1},
        {ID_TRACE_INTO, 0, 1, 1},         {ID_PROGRAM_RESET, 0, 1, 1},
        {ID_BREAKPOINT_TOGGLE, 0, 1, 0},  {ID_BREAKPOINT_DISABLE, 0, 1, 0},
        {ID_BREAKPOINT_AT, 0, 1, 0},      {ID_BREAKPOINT_DELETE_ALL, 0, 1, 0},
        {ID_COPY_BINARY_TO_LPT, 0, 1, 1}, {ID_EMULATION_SPEED, 0, 1, 1},
        {ID_SAVE_LAYOUT, 0, 1, 1},
    };
    auto check = [&](const char* situation, bool Row::*column) {
        Frame()->OnIdleUpdateCmdUI();
        for (const Row& row : rows) EXPECT_EQ(Enabled(row.id), row.*column) << situation << " " << row.id;
    };
    check("no document", &Row::none);
    New();
    FocusPane(kPaneCpu);
    check("CPU view", &Row::cpu);
    FocusPane(kPaneMemoryUpper);
    check("memory view", &Row::memory);

    // Keys follow the same route: F2 does nothing in the memory view, a digit
    // nothing in the CPU view.
    QTest::keyClick(PaneWidget(kPaneMemoryUpper), Qt::Key_F2);
    QTest::keyClick(PaneWidget(kPaneMemoryUpper), Qt::Key_5);
    FocusPane(kPaneCpu);
    QTest::keyClick(PaneWidget(kPaneCpu), Qt::Key_5);
    QTest::keyClick(PaneWidget(kPaneCpu), Qt::Key_F2);
    EXPECT_EQ(m_taken, (std::vector<int>{ID_KEY_0 + 5, ID_BREAKPOINT_TOGGLE}));
}

TEST_F(MainFrameTest, CheckMarksFollowWhatTheyStandFor) {
    Frame()->OnIdleUpdateCmdUI();
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_RUN_TOOLBAR, ID_VIEW_BREAKPOINTS_TOOLBAR, ID_VIEW_HARDWARE_TOOLBAR,
                   ID_VIEW_STATUS_BAR, ID_VIEW_DEVICES})
        EXPECT_TRUE(Checked(id)) << id;

    // View > Toolbars > File hides the File bar, no other.
    Frame()->ExecuteCommand(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(Frame()->Toolbar(0)->isHidden());
    EXPECT_FALSE(Frame()->Toolbar(1)->isHidden());
    EXPECT_FALSE(Checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(Checked(ID_VIEW_RUN_TOOLBAR));
    // A bar closed by other means (a floating bar's close box) unchecks too.
    Frame()->Toolbar(3)->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Checked(ID_VIEW_HARDWARE_TOOLBAR); }, 2000));
    Frame()->ExecuteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(Frame()->statusBar()->isHidden());
    EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));

    COrvelDoc* doc = New()->GetDocument();
    EXPECT_FALSE(Checked(ID_RUN));
    EXPECT_FALSE(Checked(ID_EMULATION_SPEED));
    Frame()->ExecuteCommand(ID_EMULATION_SPEED);
    EXPECT_TRUE(doc->m_speedDlg.isVisible());
    EXPECT_TRUE(Checked(ID_EMULATION_SPEED));
    Frame()->ExecuteCommand(ID_VIEW_BREAKPOINTS_DIALOG);
    EXPECT_TRUE(Checked(ID_VIEW_BREAKPOINTS_DIALOG));
    Frame()->ExecuteCommand(ID_RUN);
    EXPECT_TRUE(Checked(ID_RUN));  // the Run button shows pressed
    Frame()->ExecuteCommand(ID_RUN);
    EXPECT_FALSE(Checked(ID_RUN));
}

// Menus and buttons follow what happens while the user does nothing.
TEST_F(MainFrameTest, IdleRefreshShowsARunStoppedAtABreakpoint) {
    COrvelDoc* doc = New()->GetDocument();
    {
        // Held across Run and the check: the worker cannot take a step, so it
        // cannot reach the breakpoint and release the button before we look.
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0x0100] = BP_ACTIVE;
        Frame()->ExecuteCommand(ID_RUN);
        EXPECT_TRUE(Checked(ID_RUN));
    }
    ASSERT_TRUE(RunLoopUntil([&] { return doc->m_bRunning.load() == 0 && doc->m_bRunRequested.load() == 0; }));
    EXPECT_TRUE(RunLoopUntil([&] { return !Checked(ID_RUN); }));
}

TEST_F(MainFrameTest, DevicesDialogKeepsItsPlaceBesideTheTopRightCorner) {
    constexpr int kBeyondTheEdge = 340;  // of the dialog's 360 px from the main window's right edge
    CDevicesDlg* devices = Frame()->DevicesDialog();
    EXPECT_TRUE(devices->isVisible());
    EXPECT_EQ(devices->font().pointSize(), 8);
    const QRect screen = Frame()->screen()->availableGeometry();
    auto expected = [&] {
        const QRect f = Frame()->frameGeometry();
        return QPoint(f.x() + f.width() - 360, f.y() + 80);
    };
    // Far enough from the screen's right edge for the whole dialog.
    Frame()->resize(devices->frameGeometry().width() + 100, Frame()->height());
    Frame()->move(screen.left() + 1, screen.top() + 1);
    ASSERT_LE(Frame()->frameGeometry().right() - 360 + devices->frameGeometry().width(), screen.right());
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->pos() == expected(); }, 2000));

    // Near the edge the dialog stops at it rather than leave the screen: with
    // the main window's right edge 340 px past the screen's, the dialog's
    // place is 20 px inside it, too little for any dialog.
    Frame()->move(screen.right() + 1 - Frame()->frameGeometry().width() + kBeyondTheEdge, screen.top() + 10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return devices->pos() ==
                   QPoint(screen.right() + 1 - devices->frameGeometry().width(), Frame()->frameGeometry().y() + 80);
        },
        2000));
    // A list grown with its texts (a plug-in loaded) keeps it at the edge.
    const QSize narrow = devices->size();
    devices->setMinimumWidth(narrow.width() + 150);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect f = devices->frameGeometry();
            return f.width() >= narrow.width() + 150 && f.right() == screen.right();
        },
        2000));
    devices->setMinimumWidth(0);
    devices->resize(narrow);
    Frame()->move(screen.left() + 5, screen.top() + 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->pos() == expected(); }, 2000));

    Frame()->move(Frame()->pos() + QPoint(-30, 17));
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->pos() == expected(); }, 2000));

    // Ctrl+D hides it; moves go on placing it; Ctrl+D shows it there and the
    // main window keeps the keyboard.
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(devices->isVisible());
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_FALSE(Checked(ID_VIEW_DEVICES));
    Frame()->move(Frame()->pos() + QPoint(25, 11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->pos() == expected(); }, 2000));
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(devices->isVisible());
    EXPECT_EQ(devices->pos(), expected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Frame(); }, 2000));
}

TEST_F(MainFrameTest, StatusBarShowsPromptsAndButtonsTheirTooltips) {
    New();
    auto button = [&](int id) {
        for (int i = 0; i < 4; ++i)
            if (QWidget* w = Frame()->Toolbar(i)->widgetForAction(Frame()->CommandAction(id))) return w;
        return static_cast<QWidget*>(nullptr);
    };
    auto rest = [&](QWidget* w) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
    };
    auto leave = [&](QWidget* w) {
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(w, &leaveEvent);
    };
    rest(button(ID_RUN));
    EXPECT_EQ(Frame()->MessagePane()->text(), "Run program");
    leave(button(ID_RUN));
    EXPECT_EQ(Frame()->MessagePane()->text(), "For Help, press F1");
    rest(button(ID_COPY_BINARY_TO_LPT));
    EXPECT_EQ(Frame()->MessagePane()->text(), "");
    leave(button(ID_COPY_BINARY_TO_LPT));

    QToolTip::hideText();
    QHelpEvent lptTip(QEvent::ToolTip, QPoint(2, 2), button(ID_COPY_BINARY_TO_LPT)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button(ID_COPY_BINARY_TO_LPT), &lptTip);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(button(ID_RUN)->toolTip(), "Run");

    // A highlighted menu item: the first line of its prompt; none, an empty text.
    QMenu* runMenu = Frame()->menuBar()->actions()[2]->menu();
    runMenu->popup(Frame()->mapToGlobal(QPoint(40, 40)));
    runMenu->setActiveAction(Frame()->CommandAction(ID_TRACE_INTO));
    EXPECT_EQ(Frame()->MessagePane()->text(), "Trace instruction");
    runMenu->close();
    EXPECT_EQ(Frame()->MessagePane()->text(), "For Help, press F1");
    QMenu* optionsMenu = Frame()->menuBar()->actions()[5]->menu();
    optionsMenu->popup(Frame()->mapToGlobal(QPoint(40, 40)));
    optionsMenu->setActiveAction(Frame()->CommandAction(ID_SAVE_LAYOUT));
    EXPECT_EQ(Frame()->MessagePane()->text(), "");
    optionsMenu->setActiveAction(Frame()->CommandAction(ID_EMULATION_SPEED));
    EXPECT_EQ(Frame()->MessagePane()->text(), "Set emulation speed");
    optionsMenu->close();
}

// CAP, NUM and SCRL after the message pane, each wide enough for its name and
// showing it while its lock key is on; blank where the keys cannot be read.
TEST_F(MainFrameTest, StatusBarShowsTheLockKeysAfterTheMessagePane) {
    const char* names[] = {"CAP", "NUM", "SCRL"};
    const LockKeyState keys = ReadLockKeys();
    const bool on[] = {keys.caps, keys.num, keys.scroll};
    int left = Frame()->MessagePane()->geometry().right();
    for (int i = 0; i < 3; ++i) {
        QLabel* pane = Frame()->Indicator(i);
        EXPECT_EQ(pane->objectName(), names[i]);
        EXPECT_EQ(pane->parentWidget(), Frame()->statusBar()) << names[i];
        EXPECT_GT(pane->x(), left) << names[i];
        left = pane->geometry().right();
        EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(QString::fromUtf8(names[i]))) << names[i];
        EXPECT_EQ(pane->text(), keys.readable && on[i] ? QString::fromUtf8(names[i]) : QString()) << names[i];
    }
}

TEST_F(MainFrameTest, HelpKeysSayThereIsNoHelpFile) {
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_F1);
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_TRUE(m_boxes[0].contains(".hlp")) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains("was not found")) << m_boxes[0].toStdString();
    EXPECT_EQ(m_boxes[1], m_boxes[0]);
}

TEST_F(MainFrameTest, SaveAsOpenAndRecentFiles) {
    COrvelDoc* doc = New()->GetDocument();
    {
        MachineLock lock = doc->LockMachine();
        lock.Machine().m_memory.PokeByte(0x0000, 0x3E);
        lock.Machine().m_memory.PokeByte(0x1FFF, 0x76);
        lock.Machine().m_memory.PokeByte(0x2000, 0x11);  // beyond the saved image
    }
    // Save on a new document asks for a name.
    m_nextFileName = Path("first.bin");
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_TRUE(m_dialogs[0].save);
    QFile saved(Path("first.bin"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), 8192);
    EXPECT_EQ(uint8_t(bytes[0]), 0x3E);
    EXPECT_EQ(uint8_t(bytes[8191]), 0x76);
    EXPECT_EQ(doc->GetTitle(), "first.bin");
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator - first.bin");

    // Save again writes without asking.
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_dialogs.size(), 1u);
    // Save As asks, suggesting the current file.
    m_nextFileName.clear();  // the user cancels
    Frame()->ExecuteCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_dialogs.size(), 2u);
    EXPECT_TRUE(m_dialogs[1].suggested.endsWith("first.bin"));

    // The recent list names the file; its item opens it (already open: its
    // window comes forward, no second window).
    EXPECT_EQ(m_app->RecentFileList(), QStringList{Path("first.bin")});
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_TRUE(Enabled(ID_FILE_MRU_FILE1));
    EXPECT_TRUE(Frame()->CommandAction(ID_FILE_MRU_FILE1)->text().startsWith("&1 "));
    New();
    Frame()->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(Frame()->MachineWindows().size(), 2u);
    EXPECT_EQ(Active()->GetDocument(), doc);

    // File Open in a new window: memory from the file.
    Frame()->ExecuteCommand(ID_FILE_CLOSE);
    m_nextFileName = Path("first.bin");
    Frame()->ExecuteCommand(ID_FILE_OPEN);
    ASSERT_EQ(Frame()->MachineWindows().size(), 2u);
    COrvelDoc* opened = Active()->GetDocument();
    EXPECT_NE(opened, doc);
    MachineLock lock = opened->LockMachine();
    EXPECT_EQ(lock.Machine().m_memory.ReadByte(0x1FFF), 0x76);
    EXPECT_EQ(lock.Machine().m_memory.ReadByte(0x2000), 0x00);
}

TEST_F(MainFrameTest, ASaveThatFailsSaysSoAndLeavesTheDocumentUnnamedAndOffTheRecentList) {
    COrvelDoc* doc = New()->GetDocument();
    const QString title = doc->GetTitle();
    m_nextFileName = Path("no-such-folder/image.bin");
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    ASSERT_EQ(m_dialogs.size(), 1u);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains("image.bin")) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_app->RecentFileList().isEmpty());
    EXPECT_EQ(doc->GetTitle(), title);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    // Still without a file: the next Save asks for a name again.
    m_nextFileName.clear();
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_dialogs.size(), 2u);
}

// Save writes the image (0000-1FFF) over the start of the document's own
// file and keeps the rest of it as it is on the disk when saving; Save As to
// another file replaces that file with the image. RAM is never saved.
TEST_F(MainFrameTest, SaveKeepsTheRestOfItsOwnFileAndSaveAsReplacesAnother) {
    enum class Command { CtrlS, Save, SaveAs };
    enum class Meanwhile { Nothing, Rewritten, Removed };
    struct Case {
        const char* name;
        int size;  // of the file opened
        Command command;
        Meanwhile meanwhile;  // what another program did to the file after the open
        const char* saveAs;   // Save As: the name chosen, %1 standing for the file opened
        int savedSize;        // the image, then what the file held from 8192 on, if it is kept
    } cases[] = {
        {"ctrl-s.bin", 65536, Command::CtrlS, Meanwhile::Nothing, "", 65536},
        {"short.bin", 100, Command::Save, Meanwhile::Nothing, "", 8192},
        {"rewritten.bin", 65536, Command::Save, Meanwhile::Rewritten, "", 70000},
        {"removed.bin", 65536, Command::Save, Meanwhile::Removed, "", 8192},
        {"to-other.bin", 65536, Command::SaveAs, Meanwhile::Nothing, "other.bin", 8192},
        {"respelt.bin", 65536, Command::SaveAs, Meanwhile::Nothing, "sub/../%1", 65536},
        {"linked.bin", 65536, Command::SaveAs, Meanwhile::Nothing, "link-to-%1", 65536},
    };
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    const auto pattern = [](int size, int step) {
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * step + 1);
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString opened = Path(c.name);
        SetFileBytes(opened, pattern(c.size, 7));
        COrvelDoc* doc = m_app->OpenDocumentFile(opened);
        ASSERT_NE(doc, nullptr);
        Poke(*doc, 0x0123, {0xEE});
        Poke(*doc, 0x1FFF, {0xEF});
        Poke(*doc, 0x3000, {0xE0});  // RAM: the file keeps its own byte there
        QByteArray image(8192, 0);
        {
            MachineLock lock = doc->LockMachine();
            for (int a = 0; a < 8192; ++a)
                image[a] = static_cast<char>(lock.Machine().m_memory.ReadByte(static_cast<uint16_t>(a)));
        }
        if (c.meanwhile == Meanwhile::Rewritten) SetFileBytes(opened, pattern(70000, 11));
        if (c.meanwhile == Meanwhile::Removed) {
            ASSERT_TRUE(QFile::remove(opened));
        }

        QString target = opened;
        if (c.command == Command::SaveAs) {
            const QString chosen = QString::fromLatin1(c.saveAs).replace("%1", QString::fromLatin1(c.name));
            target = m_dir.filePath(chosen);
            if (chosen.startsWith("link-to-")) {
                ASSERT_TRUE(QFile::link(opened, target));
            }
            if (!QFileInfo::exists(target)) SetFileBytes(target, pattern(65536, 3));
            m_nextFileName = target;
        }
        const QByteArray onDisk = FileBytes(target);
        switch (c.command) {
            case Command::CtrlS: QTest::keyClick(Frame()->windowHandle(), Qt::Key_S, Qt::ControlModifier); break;
            case Command::Save: Frame()->ExecuteCommand(ID_FILE_SAVE); break;
            case Command::SaveAs: Frame()->ExecuteCommand(ID_FILE_SAVE_AS); break;
        }
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
        const QByteArray saved = FileBytes(target);
        EXPECT_EQ(saved.size(), c.savedSize);
        if (saved.size() != c.savedSize) continue;
        const QByteArray expected = image + onDisk.mid(8192, c.savedSize - 8192);
        const auto differs = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
        EXPECT_TRUE(differs.first == saved.end()) << "first difference at " << (differs.first - saved.begin());
    }
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString() << ": a temporary file was left";
}

TEST_F(MainFrameTest, FileThatCannotBeOpenedSaysSoAndLeavesTheRecentList) {
    m_nextFileName = Path("missing.bin");
    Frame()->ExecuteCommand(ID_FILE_OPEN);
    EXPECT_TRUE(Frame()->MachineWindows().empty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains("missing.bin"));

    SetFileBytes(Path("gone.bin"), {});
    ASSERT_NE(m_app->OpenDocumentFile(Path("gone.bin")), nullptr);
    Frame()->ExecuteCommand(ID_FILE_CLOSE);
    ASSERT_TRUE(QFile::remove(Path("gone.bin")));
    Frame()->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(m_app->RecentFileList().isEmpty());
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_FALSE(Enabled(ID_FILE_MRU_FILE1));
}

TEST_F(MainFrameTest, RecentFileItemShowsAnAmpersandInTheFileName) {
    SetFileBytes(Path("R&D.bin"), {});
    ASSERT_NE(m_app->OpenDocumentFile(Path("R&D.bin")), nullptr);
    QAction* item = Frame()->CommandAction(ID_FILE_MRU_FILE1);
    // What the menu shows: the number as the item's mnemonic, then the name as it is.
    EXPECT_TRUE(item->text().startsWith("&1 ")) << item->text().toStdString();
    EXPECT_EQ(item->iconText(), "1 " + Path("R&D.bin"));
}

TEST_F(MainFrameTest, ExitWritesTheRecentFiles) {
    SetFileBytes(Path("kept.bin"), {});
    ASSERT_NE(m_app->OpenDocumentFile(Path("kept.bin")), nullptr);
    EXPECT_EQ(m_app->ExitInstance(), 0);
    RecentFiles stored;
    stored.Load();
    EXPECT_EQ(stored.Files(), QStringList{Path("kept.bin")});
}

TEST_F(MainFrameTest, ClosingAWindowEndsItsRunningDocument) {
    New();
    Frame()->ExecuteCommand(ID_RUN);
    QPointer<COrvelDoc> doc = Active()->GetDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 1; }, 5000));
    Frame()->ExecuteCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(Frame()->MachineWindows().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.isNull(); }, 5000));
}

// The program started on a memory image named on its command line.
class CommandLineTest : public AppTest {
protected:
    QStringList Arguments() override {
        QFile image(Path("image.bin"));
        if (image.open(QIODevice::WriteOnly)) image.write("\x3E\x42\x76", 3);
        return {QStringLiteral("orvel"), Path("image.bin")};
    }
};

TEST_F(CommandLineTest, OpensTheFileAsTheFirstMachineWindow) {
    ASSERT_TRUE(m_started);
    ASSERT_EQ(Frame()->MachineWindows().size(), 1u);
    COrvelDoc* doc = Active()->GetDocument();
    EXPECT_EQ(doc->GetTitle(), "image.bin");
    EXPECT_EQ(Frame()->windowTitle(), "Orvel v1.00 - 8085 Emulator - image.bin");
    MachineLock lock = doc->LockMachine();
    EXPECT_EQ(lock.Machine().m_memory.ReadByte(1), 0x42);
}

// A command line naming something that is no memory image: a missing file, a
// folder, a FIFO (whose open must not wait for a writer).
class BadFileOnCommandLineTest : public AppTest, public ::testing::WithParamInterface<const char*> {
protected:
    QStringList Arguments() override {
        const std::string kind = GetParam();
        const QString path = Path("named");
        if (kind == "folder") QDir().mkpath(path);
        if (kind == "fifo") ::mkfifo(path.toLocal8Bit().constData(), 0600);
        return {QStringLiteral("orvel"), path};
    }
};

TEST_P(BadFileOnCommandLineTest, SaysSoAndDoesNotStart) {
    EXPECT_FALSE(m_started);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains("named")) << m_boxes[0].toStdString();
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(Frame()->MachineWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadFileOnCommandLineTest, ::testing::Values("missing", "folder", "fifo"));
