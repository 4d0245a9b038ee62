// The CPU view's breakpoint commands and the line-assembler prompt.
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_units.h"
#include "shell/command_ids.h"
#include "views/assembly_dlg.h"
#include "views/cpu_view.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

// A second view on the same document that only counts its OnUpdate calls. A test uses it to tell
// whether a command sent the update to every view, not just repainted the CPU view.
struct CountingView : DocumentView {
    explicit CountingView(COrvelDoc& doc) { doc.AddView(this); }
    void OnUpdate(DocumentView*) override { ++updates; }
    int updates = 0;
};

class CpuBreakpointsTest : public ::testing::Test {
protected:
    // The view is shown at a height of 20 rows because its row count follows its shown size. The
    // counting view is added after it, so it registers with the document second.
    void SetUp() override {
        doc = std::make_unique<COrvelDoc>();
        view = std::make_unique<CCpuView>(*doc, nullptr);
        view->resize(kViewWidth, HeightForRows(20));
        view->show();
        other = std::make_unique<CountingView>(*doc);
    }
    // The views are torn down before the document they registered with.
    void TearDown() override {
        other.reset();
        view.reset();
        doc.reset();
    }
    // Each helper takes the machine lock as a temporary for one access. The lock is released at
    // the end of that expression, so the helpers can be called between commands without holding
    // it.
    uint8_t State(uint16_t a) { return doc->LockMachine().BreakpointStates()[a]; }
    uint32_t Hits(uint16_t a) { return doc->LockMachine().HitCounts()[a]; }
    void SetHits(uint16_t a, uint32_t hits) { doc->LockMachine().HitCounts()[a] = hits; }
    // The rows of the document's breakpoint list, the visible copy of the state table.
    int ListRows() { return doc->m_breakPointsDlg.m_list->topLevelItemCount(); }

    std::unique_ptr<COrvelDoc> doc;
    std::unique_ptr<CCpuView> view;
    std::unique_ptr<CountingView> other;
};

// The test takes the cursor row's address to be 2004h. Toggle goes none, then active, then none,
// then active again. Turning a breakpoint off also zeroes its hit count (5 becomes 0) and removes
// its row from the list.
TEST_F(CpuBreakpointsTest, ToggleCyclesNoneActiveNone) {
    view->SetPosition(0x2000, 4);
    const uint16_t a = 0x2004;
    view->OnCommand(ID_BREAKPOINT_TOGGLE);
    EXPECT_EQ(State(a), BP_ACTIVE);
    EXPECT_EQ(ListRows(), 1);
    SetHits(a, 5);
    view->OnCommand(ID_BREAKPOINT_TOGGLE);
    EXPECT_EQ(State(a), BP_NONE);
    EXPECT_EQ(Hits(a), 0u);
    EXPECT_EQ(ListRows(), 0);
    view->OnCommand(ID_BREAKPOINT_TOGGLE);
    EXPECT_EQ(State(a), BP_ACTIVE);
}

// Disable keeps the count of 7 and shows "Disabled" in the list's second column. A toggle on a
// disabled breakpoint makes it active again instead of removing it, and the count is still 7.
TEST_F(CpuBreakpointsTest, DisableAndToggleKeepTheHits) {
    view->SetPosition(0x2000, 0);
    view->OnCommand(ID_BREAKPOINT_TOGGLE);
    SetHits(0x2000, 7);
    view->OnCommand(ID_BREAKPOINT_DISABLE);
    EXPECT_EQ(State(0x2000), BP_DISABLED);
    EXPECT_EQ(Hits(0x2000), 7u);
    EXPECT_EQ(doc->m_breakPointsDlg.m_list->topLevelItem(0)->text(1), "Disabled");
    view->OnCommand(ID_BREAKPOINT_TOGGLE);
    EXPECT_EQ(State(0x2000), BP_ACTIVE);
    EXPECT_EQ(Hits(0x2000), 7u);
}

// A row added by hand proves that the list is not rebuilt: Disable on an address with no
// breakpoint changes no state and the "stray" row survives.
TEST_F(CpuBreakpointsTest, DisableWhereThereIsNoneLeavesTheListAlone) {
    view->SetPosition(0x2000, 1);
    doc->m_breakPointsDlg.m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{"stray"}));
    view->OnCommand(ID_BREAKPOINT_DISABLE);
    EXPECT_EQ(State(0x2001), BP_NONE);
    EXPECT_EQ(ListRows(), 1);
}

// Hex input needs the H suffix and plain digits are decimal, so "8192" is 2000h. Input of 65536 or
// more, in either form, fails, and so do empty, negative and non-hex input ("12G"). Each failure,
// including Cancel, sets nothing and beeps once.
TEST_F(CpuBreakpointsTest, BreakpointAtTakesAddressesBelow10000h) {
    const struct {
        const char* typed;
        bool ok;  // OK, else Cancel
        int address;  // -1: nothing set, a beep
    } cases[] = {
        {"2000H", true, 0x2000}, {"8192", true, 0x2000}, {"FFFFH", true, 0xFFFF}, {"0", true, 0x0000},
        {"10000H", true, -1},    {"65536", true, -1},    {"", true, -1},          {"-1", true, -1},
        {"12G", true, -1},       {"2000H", false, -1},
    };
    for (const auto& c : cases) {
        {
            // Each case starts from an empty state table. The block scope drops the lock before
            // the command runs.
            MachineLock lock = doc->LockMachine();
            std::fill(std::begin(lock.BreakpointStates()), std::end(lock.BreakpointStates()), uint8_t{BP_NONE});
        }
        BeepCounter beeps;
        QString caption;
        AnswerModal([&] { view->OnCommand(ID_BREAKPOINT_AT); },
                    [&](QDialog* dialog) {
                        // The caption is read while the prompt is open, because the dialog no
                        // longer exists once AnswerModal returns.
                        caption = dialog->windowTitle();
                        TypeAndClose(QString::fromLatin1(c.typed), c.ok)(dialog);
                    });
        EXPECT_EQ(caption, "Breakpoint at...") << c.typed;
        int set = 0;
        {
            MachineLock lock = doc->LockMachine();
            // All 65536 entries are counted, so a case that sets the right address and also a
            // second one still fails.
            for (int a = 0; a < 65536; ++a) set += lock.BreakpointStates()[a] != BP_NONE;
        }
        if (c.address >= 0) {
            EXPECT_EQ(State(static_cast<uint16_t>(c.address)), BP_ACTIVE) << c.typed;
            EXPECT_EQ(set, 1) << c.typed;
            EXPECT_EQ(beeps.Count(), 0) << c.typed;
        } else {
            EXPECT_EQ(set, 0) << c.typed;
            EXPECT_EQ(beeps.Count(), 1) << c.typed << (c.ok ? "" : " cancelled");
        }
    }
}

// Starts from a breakpoint at 3 that is disabled and has 4 hits.
TEST_F(CpuBreakpointsTest, BreakpointAtOnADisabledOneActivatesItWithItsHitsAndShowsAtOnce) {
    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0x0003] = BP_DISABLED;
        lock.HitCounts()[0x0003] = 4;
    }
    // Breakpoint at activates the breakpoint and keeps its count. The paint that follows, with no
    // update in between, must already show the cell at column 0, row 3 in the breakpoint
    // background.
    AnswerModal([&] { view->OnCommand(ID_BREAKPOINT_AT); }, TypeAndClose("3"));
    EXPECT_EQ(State(3), BP_ACTIVE);
    EXPECT_EQ(Hits(3), 4u);
    CTextRecorder recorder;
    view->SetTextRecorder(&recorder);
    QImage frame;
    view->DrawFrame(frame);
    EXPECT_EQ(recorder.At(0, 3)->back, doc->m_colors.crBreakpointBack);
}

// One address has a count but no state (1234h), so the list shows only the two addresses that have
// a state, which is the asserted 2 rows. Delete all must still clear that count, and every entry
// of both tables is checked.
TEST_F(CpuBreakpointsTest, DeleteAllClearsEveryStateAndCount) {
    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0x0010] = BP_ACTIVE;
        lock.BreakpointStates()[0xFFFF] = BP_DISABLED;
        lock.HitCounts()[0x0010] = 3;
        lock.HitCounts()[0x1234] = 9;
    }
    doc->RefreshBreakpointList();
    ASSERT_EQ(ListRows(), 2);
    view->OnCommand(ID_BREAKPOINT_DELETE_ALL);
    EXPECT_EQ(ListRows(), 0);
    MachineLock lock = doc->LockMachine();
    for (int a = 0; a < 65536; ++a) {
        ASSERT_EQ(lock.BreakpointStates()[a], BP_NONE) << a;
        ASSERT_EQ(lock.HitCounts()[a], 0u) << a;
    }
}

// Pressing M opens the prompt already holding "m", with the caret after it and nothing selected,
// so letters typed next extend the mnemonic instead of replacing it. The prompt is then cancelled.
TEST_F(CpuBreakpointsTest, TheAssemblyPromptStartsWithTheLetterAndTheCaretAfterIt) {
    view->SetPosition(0x2000, 0);
    QString text;
    int caret = -1;
    bool selected = true;
    QString caption;
    QSize size;
    AnswerModal([&] { view->OnCommand(ID_KEY_M); },
                [&](QDialog* dialog) {
                    auto* edit = dialog->findChild<QLineEdit*>("IDC_ASSEMBLY_EDIT");
                    text = edit->text();
                    caret = edit->cursorPosition();
                    selected = edit->hasSelectedText();
                    caption = dialog->windowTitle();
                    size = dialog->size();
                    TypeAndClose("", false)(dialog);
                });
    EXPECT_EQ(text, "m");
    EXPECT_EQ(caret, 1);
    EXPECT_FALSE(selected);
    EXPECT_EQ(caption, "Assembly");
    EXPECT_EQ(size, QSize(DialogUnitsToPixelsX(181), DialogUnitsToPixelsY(52)));
}

// The key command supplies the first letter of the mnemonic and the rest is typed. A line that
// assembles is stored at the cursor address, and the cursor moves one row down to the address just
// past the new bytes (2000h plus 2 for the two bytes of "mvi"). A prompt left at only its letter,
// a cancel, or a line that does not assemble leaves the FFh byte and the cursor where they were.
// Storing works at 0100h too, and no case beeps.
TEST_F(CpuBreakpointsTest, AssemblingStoresTheLineAndMovesTheCursorDown) {
    const struct {
        const char* name;
        int key;
        const char* typed;
        bool ok;
        uint16_t at;
        int cursorRow;
        std::vector<uint8_t> expected;  // bytes at `at` afterwards
        int expectCursorRow;
        uint16_t expectCursorAddress;
    } cases[] = {
        {"mvi", ID_KEY_M, "vi a,5", true, 0x2000, 0, {0x3E, 0x05}, 1, 0x2002},
        {"nop", ID_KEY_N, "op", true, 0x2000, 3, {0x00}, 4, 0x2001},
        {"only_the_letter", ID_KEY_N, "", true, 0x2000, 0, {0xFF}, 0, 0x2000},
        {"cancel", ID_KEY_M, "vi a,5", false, 0x2000, 0, {0xFF}, 0, 0x2000},
        {"rejected", ID_KEY_J, "unk 5", true, 0x2000, 0, {0xFF}, 0, 0x2000},
        {"into_rom", ID_KEY_L, "xi sp,2345h", true, 0x0100, 0, {0x31, 0x45, 0x23}, 1, 0x0103},
    };
    for (const auto& c : cases) {
        Fill(*doc, 0xFF);  // RST 7, one byte a row
        // The test relies on one-byte rows over the FFh fill. Top at `at` minus the row, plus that
        // many rows, puts the cursor on `at`, and the assert guards this before anything is typed.
        view->SetPosition(static_cast<uint16_t>(c.at - c.cursorRow), static_cast<uint16_t>(c.cursorRow));
        ASSERT_EQ(view->CursorAddress(), c.at) << c.name;
        const int updatesBefore = other->updates;
        BeepCounter beeps;
        AnswerModal([&] { view->OnCommand(c.key); }, TypeAndClose(QString::fromLatin1(c.typed), c.ok));
        uint16_t a = c.at;
        for (uint8_t b : c.expected) EXPECT_EQ(Peek(*doc, a++), b) << c.name;
        EXPECT_EQ(view->CursorRow(), c.expectCursorRow) << c.name;
        EXPECT_EQ(view->CursorAddress(), c.expectCursorAddress) << c.name;
        EXPECT_EQ(doc->m_cursorAddress, c.expectCursorAddress) << c.name;
        // Exactly one update reaches the other view per case, even when nothing was stored.
        EXPECT_EQ(other->updates, updatesBefore + 1) << c.name;  // every view, whatever the result
        EXPECT_EQ(beeps.Count(), 0) << c.name;
    }
}

// The update sent while the prompt is open moves the view to the stop at 5000h. The assembled byte
// must still go to 2002h, the row the prompt was opened on, and 5000h must keep its FFh.
TEST_F(CpuBreakpointsTest, AStopWhileThePromptIsOpenDoesNotMoveTheLine) {
    Fill(*doc, 0xFF);
    view->SetPosition(0x2000, 2);
    AnswerModal([&] { view->OnCommand(ID_KEY_N); },
                [&](QDialog* dialog) {
                    // A run stops at a breakpoint out of sight: the view jumps to PC.
                    SetPc(*doc, 0x5000);
                    doc->m_bAtBreakpoint.store(1);
                    doc->UpdateAllViews();
                    doc->m_bAtBreakpoint.store(0);
                    TypeAndClose("op")(dialog);
                });
    EXPECT_EQ(Peek(*doc, 0x2002), 0x00);
    EXPECT_EQ(Peek(*doc, 0x5000), 0xFF);
}

// The rows are three bytes long and the cursor is on the last of 20 rows. Assembling a one-byte
// NOP moves the cursor down, which scrolls the top by one old instruction (2000h to 2003h), and
// the cursor stays on row 19.
TEST_F(CpuBreakpointsTest, AssemblingOnTheLastRowScrollsByOneInstruction) {
    Fill(*doc, 0x01);  // 3-byte rows
    view->SetPosition(0x2000, 19);
    const uint16_t at = view->CursorAddress();
    AnswerModal([&] { view->OnCommand(ID_KEY_N); }, TypeAndClose("op"));
    EXPECT_EQ(Peek(*doc, at), 0x00);
    EXPECT_EQ(view->TopAddress(), 0x2003);
    EXPECT_EQ(view->CursorRow(), 19);
}

// The view takes only the listed mnemonic letters and the four breakpoint commands. B, F, the
// digits, Home, End, Tab, Shift+Tab, Esc and Ctrl+Left/Right must report not handled.
TEST_F(CpuBreakpointsTest, OnlyTheFifteenMnemonicLettersAndTheBreakpointCommandsAreTaken) {
    for (int id : {ID_KEY_A, ID_KEY_C, ID_KEY_D, ID_KEY_E, ID_KEY_H, ID_KEY_I, ID_KEY_J, ID_KEY_L, ID_KEY_M, ID_KEY_N,
                   ID_KEY_O, ID_KEY_P, ID_KEY_R, ID_KEY_S, ID_KEY_X, ID_BREAKPOINT_TOGGLE, ID_BREAKPOINT_DISABLE,
                   ID_BREAKPOINT_AT, ID_BREAKPOINT_DELETE_ALL})
        EXPECT_TRUE(view->HandlesCommand(id)) << id;
    for (int id : {ID_KEY_B, ID_KEY_F, ID_KEY_HOME, ID_KEY_END, ID_KEY_TAB, ID_KEY_SHIFT_TAB, ID_KEY_ESCAPE,
                   ID_KEY_CTRL_LEFT, ID_KEY_CTRL_RIGHT})
        EXPECT_FALSE(view->HandlesCommand(id)) << id;
    for (int digit = 0; digit <= 9; ++digit) EXPECT_FALSE(view->HandlesCommand(ID_KEY_0 + digit)) << digit;
}

}  // namespace
