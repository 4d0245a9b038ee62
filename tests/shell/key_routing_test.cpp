// The key table, and keys on their way through the application's event
// filter: to the active pane's command, or left to a plug-in's window.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <set>

#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/sockets.h"
#include "shell/command_ids.h"
#include "shell/key_table.h"
#include "tests/shell/app_test_support.h"

// std::size on the table gives its entry count at compile time. The edit commands are counted with
// bool comparisons, each adding 0 or 1.
TEST(KeyTable, SeventyThreeEntriesEachKeyOnce) {
    EXPECT_EQ(std::size(kKeyTable), 73u);
    std::set<std::pair<int, int>> keys;
    // set::insert reports in .second whether the pair was new, so a second entry with the same key
    // and modifiers fails here, at the duplicate itself.
    for (const KeyTableEntry& entry : kKeyTable) EXPECT_TRUE(keys.insert({entry.key, entry.modifiers}).second);
    int copy = 0, cut = 0, paste = 0, undo = 0;
    for (const KeyTableEntry& entry : kKeyTable) {
        copy += entry.command == ID_EDIT_COPY;
        cut += entry.command == ID_EDIT_CUT;
        paste += entry.command == ID_EDIT_PASTE;
        undo += entry.command == ID_EDIT_UNDO;
    }
    // Only the sum of eight is fixed, not how those entries split among copy, cut, paste and undo.
    EXPECT_EQ(copy + cut + paste + undo, 8);
}

TEST(KeyTable, ModifiersMustMatchExactly) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    // A row with command 0 expects no entry. Shift+F2 gives 0 although F2 alone, Ctrl+F2 and
    // Alt+F2 each have a command, so a lookup that ignored extra modifiers would fail. Key_Up
    // still matches with KeypadModifier while Key_7 does not.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, ID_KEY_A},
        {Qt::Key_A, Qt::ShiftModifier, 0},  // letters without modifiers only
        {Qt::Key_A, Qt::ControlModifier, 0},
        {Qt::Key_7, Qt::NoModifier, ID_KEY_0 + 7},
        {Qt::Key_7, Qt::KeypadModifier, 0},  // the keypad's digits are other keys
        {Qt::Key_Up, Qt::KeypadModifier, ID_KEY_UP},
        {Qt::Key_F2, Qt::NoModifier, ID_BREAKPOINT_TOGGLE},
        {Qt::Key_F2, Qt::ControlModifier, ID_PROGRAM_RESET},
        {Qt::Key_F2, Qt::AltModifier, ID_BREAKPOINT_AT},
        {Qt::Key_F2, Qt::ShiftModifier, 0},
        {Qt::Key_F9, Qt::ShiftModifier, 0},
        {Qt::Key_Tab, Qt::ShiftModifier, ID_KEY_SHIFT_TAB},
        {Qt::Key_Backtab, Qt::ShiftModifier, ID_KEY_SHIFT_TAB},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_F5, Qt::NoModifier, 0},
    };
    // The key and modifiers streamed after the check name the row that failed.
    for (const Case& c : cases) EXPECT_EQ(LookUpKey(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers.toInt();
}

namespace {
// Collects each entry's command in table order, duplicates included, as the command list for one
// pane.
std::vector<int> AllTableCommands() {
    std::vector<int> commands;
    for (const KeyTableEntry& entry : kKeyTable) commands.push_back(entry.command);
    return commands;
}
}  // namespace

// A CPU pane that takes every command of the table, so each key's command
// shows wherever its real handler sits.
class EveryKeyTest : public AppTest {
protected:
    // Only the CPU pane gets the table's commands; every other pane gets an empty list.
    std::vector<int> PaneCommands(int index) override {
        return index == kPaneCpu ? AllTableCommands() : std::vector<int>{};
    }
};

TEST_F(EveryKeyTest, EachEntryReachesItsCommand) {
    New();
    FocusPane(kPaneCpu);
    for (const KeyTableEntry& entry : kKeyTable) {
        // Clearing before each key means the check sees only what this one key produced: exactly
        // one command, the entry's own.
        m_taken.clear();
        QTest::keyClick(PaneWidget(kPaneCpu), Qt::Key(entry.key), Qt::KeyboardModifiers(entry.modifiers));
        EXPECT_EQ(m_taken, std::vector<int>{entry.command}) << "key " << entry.key << " modifiers " << entry.modifiers;
    }
    // None of the 73 keys brought up a message box.
    EXPECT_TRUE(m_boxes.empty());
}

// While a modal dialog is up, letters stay in its line edit and F9 produces no command, even
// though the focused CPU pane takes every table command.
TEST_F(EveryKeyTest, KeysInAModalDialogStayThere) {
    New();
    FocusPane(kPaneCpu);
    QDialog dialog(Frame());
    auto* edit = new QLineEdit(&dialog);
    dialog.setModal(true);
    dialog.show();
    // Waiting until the dialog is the active window makes sure the clicks below go to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClicks(edit, "ace");
    QTest::keyClick(edit, Qt::Key_F9);
    EXPECT_EQ(edit->text(), "ace");
    EXPECT_TRUE(m_taken.empty());
}

TEST_F(EveryKeyTest, FileExitByTheMenuKeys) {
    // Alt+F goes to the frame's window handle and opens the first menu of the bar. The wait lets
    // the popup show before X is sent to it.
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QMenu* file = Frame()->menuBar()->actions()[0]->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
    // X is the mnemonic of E&xit. The application ends and the frame hides, with no pane command
    // recorded.
    QTest::keyClick(file, Qt::Key_X);
    EXPECT_TRUE(m_app->HasEnded());
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(m_taken.empty());
}

// The Basic I/O panel loaded while a machine window is open.
class PluginKeysTest : public AppTest {
protected:
    // The CPU pane takes C, A and digit 1, so these keys would show up in m_taken if the panel's
    // keys were routed to the active pane.
    std::vector<int> PaneCommands(int index) override {
        return index == kPaneCpu ? std::vector<int>{ID_KEY_C, ID_KEY_A, ID_KEY_0 + 1} : std::vector<int>{};
    }
    void SetUp() override {
        AppTest::SetUp();
        // Copying the device into the Devices folder under ExeDirectory makes ListDevices report
        // exactly one device, index 0. Once that device is loaded, its panel is found among the
        // top-level widgets by object name.
        std::filesystem::copy_file(ORVEL_DEVICES_DIR "/Vartine.d85", ExeDirectory + "/Devices/Vartine.d85");
        ASSERT_EQ(ListDevices().size(), 1u);
        ASSERT_TRUE(LoadDevice(0));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "basicIoPanel") m_panel = w;
        ASSERT_NE(m_panel, nullptr);
    }
    QWidget* m_panel = nullptr;
};

TEST_F(PluginKeysTest, LetterTypedInThePanelStaysThere) {
    New();
    auto* field = m_panel->findChild<QLineEdit*>("intrBusField");
    ASSERT_NE(field, nullptr);
    m_panel->activateWindow();
    field->setFocus();
    // Clearing first makes the field's text exactly the letters typed next.
    field->clear();
    QTest::keyClick(field, Qt::Key_C);
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(field->text(), "CA");
    EXPECT_TRUE(m_taken.empty());
}

// F9 typed in the panel still acts on the active document. The first press sets the run request to
// 1 and running starts within 5 s; the second press clears both.
TEST_F(PluginKeysTest, F9FromThePanelRunsAndStopsTheActiveDocument) {
    COrvelDoc* doc = New()->GetDocument();
    auto* field = m_panel->findChild<QLineEdit*>("inField");
    ASSERT_NE(field, nullptr);
    m_panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_panel));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F9);
    EXPECT_EQ(doc->m_bRunRequested.load(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 1; }, 5000));
    QTest::keyClick(field, Qt::Key_F9);
    EXPECT_EQ(doc->m_bRunRequested.load(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0; }, 5000));
    // Other keys of the panel's fields are not commands.
    QTest::keyClick(field, Qt::Key_1);
    // Key 1 is one of the CPU pane's commands, yet typed in the panel's field it records nothing.
    EXPECT_TRUE(m_taken.empty());
}

// With sockets made to fail, InitInstance returns false, no main frame is made and the hooked
// message box receives the one text. The hooks and ExeDirectory are put back before the check, so
// later tests see the state from before.
TEST(StartUp, SocketsThatCannotStartEndTheProgramWithTheirMessage) {
    std::vector<QString> boxes;
    SetMessageBoxHook([&](const QString& text) { boxes.push_back(text); });
    SetSocketsFailForTests(true);
    const std::string saved = ExeDirectory;
    {
        // The app lives in a block so it is destroyed before the failure switch and the hook are
        // reset.
        COrvelApp app;
        EXPECT_FALSE(app.InitInstance({"orvel"}));
        EXPECT_EQ(app.GetMainFrame(), nullptr);
    }
    SetSocketsFailForTests(false);
    SetMessageBoxHook({});
    ExeDirectory = saved;
    EXPECT_EQ(boxes, std::vector<QString>{"Windows sockets initialization failed."});
}
