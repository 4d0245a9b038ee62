// The CPU view: row texts and colours, the follow and breakpoint rules, the
// twelve keys and the thumb, the wheel, and what a real paint puts on screen.
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/number_text.h"
#include "shell/command_ids.h"
#include "views/cpu_view.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

// The fixture builds a document and a CPU view with a chosen number of rows and sends every paint
// to a text recorder, so tests compare texts and colours per cell instead of pixels.
class CpuViewTest : public ::testing::Test {
protected:
    void SetUp() override { Make(20); }
    void TearDown() override {
        view.reset();
        doc.reset();
    }
    // The old view is destroyed first because it refers to the old document, which is destroyed
    // when the new document is assigned.
    void Make(int rows) {
        view.reset();
        doc = std::make_unique<COrvelDoc>();
        view = std::make_unique<CCpuView>(*doc, nullptr);
        view->resize(kViewWidth, HeightForRows(rows));
        view->show();
        view->SetTextRecorder(&recorder);
    }
    // Paints now and returns what the painting recorded.
    const CTextRecorder& Paint() {
        // The recorder is cleared so it holds only this frame's cells.
        recorder.Clear();
        view->DrawFrame(frame);
        return recorder;
    }
    // A width of 54 takes the whole row, disassembly included, while a width of 22 covers only the
    // address, the mark and the bytes.
    std::string Row(int row, int width = 54) { return Paint().RowText(row, width); }
    // The document's update broadcast with its follow or at-breakpoint flag raised.
    void UpdateRaising(std::atomic<int32_t>& flag) {
        // The flag is lowered after the broadcast so that later updates in the same test are plain
        // ones.
        flag.store(1);
        doc->UpdateAllViews();
        flag.store(0);
    }
    const ColorScheme& Colors() const { return doc->m_colors; }

    std::unique_ptr<COrvelDoc> doc;
    std::unique_ptr<CCpuView> view;
    CTextRecorder recorder;
    QImage frame;
};

// A fresh document shows top 0000 in ROM, the PC mark "->" on that row and the cursor on row 0 in
// the active pair. The closing line at row 20 is 54 blanks in the background colour.
TEST_F(CpuViewTest, ANewWindowShowsZeroInRomWithTheMarkAndTheActiveCursor) {
    const CTextRecorder& r = Paint();
    EXPECT_EQ(r.RowText(0, 22), "ROM:0000->00          ");
    ASSERT_NE(r.At(0, 0), nullptr);
    EXPECT_EQ(r.At(0, 0)->back, Colors().crCursorBack);
    EXPECT_EQ(r.At(0, 0)->fore, Colors().crCursorText);
    EXPECT_EQ(r.At(0, 1)->back, Colors().crBackground);
    EXPECT_EQ(r.At(0, 1)->fore, Colors().crRomText);
    EXPECT_EQ(view->RowCount(), 20);
    // The closing blank line below the last row.
    ASSERT_NE(r.At(0, 20), nullptr);
    EXPECT_EQ(r.At(0, 20)->text, std::string(54, ' '));
    EXPECT_EQ(r.At(0, 20)->back, Colors().crBackground);
}

// The columns are region, colon, four hex digits, a two-character mark, then up to three bytes,
// each followed by a space, padded to 22. The disassembly starts at column 22. At 2001h the
// two-byte instruction shows "3E 05", so the next row starts at 2003h.
TEST_F(CpuViewTest, RowTextsAreTheFixedColumnsAndTheDisassembly) {
    Poke(*doc, 0x0000, {0xC3, 0x00, 0x20});
    Poke(*doc, 0x2000, {0x76, 0x3E, 0x05});
    EXPECT_EQ(Row(0, 22), "ROM:0000->C3 00 20    ");
    EXPECT_EQ(Row(0).substr(22), doc->LockMachine().Machine().DisassembleLine(0xC3, 0x00, 0x20));
    view->SetPosition(0x2000, 5);
    const CTextRecorder& r = Paint();
    EXPECT_EQ(r.RowText(0, 22), "RAM:2000  76          ");
    EXPECT_EQ(r.RowText(1, 22), "RAM:2001  3E 05       ");
    EXPECT_EQ(r.At(0, 0)->fore, Colors().crText);
    EXPECT_EQ(r.RowText(2, 8), "RAM:2003");
}

// Row 1 shows the breakpoint pair and row 2 the disabled pair. Row 0 also has an active
// breakpoint, but the cursor pair wins there.
TEST_F(CpuViewTest, BreakpointColoursUnderTheCursorPair) {
    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0x0001] = BP_ACTIVE;
        lock.BreakpointStates()[0x0002] = BP_DISABLED;
        lock.BreakpointStates()[0x0000] = BP_ACTIVE;
    }
    const CTextRecorder& r = Paint();
    EXPECT_EQ(r.At(0, 0)->back, Colors().crCursorBack);  // the cursor hides the breakpoint
    EXPECT_EQ(r.At(0, 1)->back, Colors().crBreakpointBack);
    EXPECT_EQ(r.At(0, 1)->fore, Colors().crBreakpointText);
    EXPECT_EQ(r.At(0, 2)->back, Colors().crDisabledBack);
    EXPECT_EQ(r.At(0, 2)->fore, Colors().crDisabledText);
}

// Deactivating the view changes the cursor row to the inactive background, and activating it again
// restores the active one.
TEST_F(CpuViewTest, DeactivatedTheCursorShowsTheInactivePair) {
    view->OnActivateView(false);
    EXPECT_EQ(Paint().At(0, 0)->back, Colors().crInactiveCursorBack);
    view->OnActivateView(true);
    EXPECT_EQ(Paint().At(0, 0)->back, Colors().crCursorBack);
}

// FindPrevInstruction also sets the top to the address it returns. Each fill gives its own
// expected start before 2000h, one case per instruction length.
TEST_F(CpuViewTest, FindPrevInstructionOverOneTwoAndThreeByteFills) {
    const struct {
        uint8_t fill;
        uint16_t expected;
    } cases[] = {{0x00, 0x1FFF}, {0x3E, 0x1FFE}, {0x01, 0x1FFF}};
    for (const auto& c : cases) {
        Fill(*doc, c.fill);
        EXPECT_EQ(view->FindPrevInstruction(0x2000), c.expected) << int(c.fill);
        EXPECT_EQ(view->TopAddress(), c.expected);
    }
    // Up on row 0 at 0000: the instruction a decoding from FFD8 finds.
    Fill(*doc, 0x00);
    view->SetPosition(0x0000, 0);
    view->OnCommand(ID_KEY_UP);
    EXPECT_EQ(view->TopAddress(), 0xFFFF);
}

// The twelve keys from a start position, over memory of one fill byte.
struct KeyCase {
    const char* name;
    // The rows the view is sized to. 0 and 300 test both ends of the row table.
    int rows;
    uint8_t fill;
    // The top address and the cursor row before the command.
    uint16_t top;
    uint16_t cursor;
    int command;
    uint16_t expectTop;
    uint16_t expectCursor;
};

// Each case builds its own document and view, so cases can use different row counts.
class CpuViewKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CpuViewKeys, MovesTheRowsAndTheCursor) {
    const KeyCase& c = GetParam();
    COrvelDoc doc;
    CCpuView view(doc, nullptr);
    view.resize(kViewWidth, HeightForRows(c.rows));
    view.show();
    Fill(doc, c.fill);
    view.SetPosition(c.top, c.cursor);
    EXPECT_TRUE(view.OnCommand(c.command));
    EXPECT_EQ(view.TopAddress(), c.expectTop);
    EXPECT_EQ(view.CursorRow(), c.expectCursor);
    // The stored cursor address is the cursor row's address, at once.
    EXPECT_EQ(doc.m_cursorAddress, view.CursorAddress());
    // The cursor row must stay inside the view's row table even in a 300-row window.
    ASSERT_LT(view.CursorRow(), CCpuView::kMaxRows);
}

// With fill 00h the rows are one byte long, with 3Eh two bytes and with 01h three bytes. For
// example, pgdn_last_row moves the top by 19 rows of 2 bytes, 26h, to 2026h. ctrl_end over
// one-byte rows puts FFFFh on the last row, so the top is FFFFh minus 19, which is FFECh.
// Ctrl+PgUp and Ctrl+PgDn move 1000h bytes and wrap (F800h plus 1000h is 0800h). Left and Right
// move the top by one byte whatever the instruction length.
const KeyCase kKeyCases[] = {
    {"up_inside", 20, 0x00, 0x2000, 5, ID_KEY_UP, 0x2000, 4},
    {"up_row0", 20, 0x3E, 0x2000, 0, ID_KEY_UP, 0x1FFE, 0},
    {"down_inside", 20, 0x00, 0x2000, 5, ID_KEY_DOWN, 0x2000, 6},
    {"down_last_row", 20, 0x01, 0x2000, 19, ID_KEY_DOWN, 0x2003, 19},
    {"ctrl_up", 20, 0x3E, 0x2000, 7, ID_KEY_CTRL_UP, 0x1FFE, 7},
    {"ctrl_down", 20, 0x01, 0x2000, 7, ID_KEY_CTRL_DOWN, 0x2003, 7},
    {"left", 20, 0x01, 0x2000, 3, ID_KEY_LEFT, 0x1FFF, 3},
    {"right", 20, 0x01, 0x2000, 3, ID_KEY_RIGHT, 0x2001, 3},
    {"right_wraps", 20, 0x00, 0xFFFF, 3, ID_KEY_RIGHT, 0x0000, 3},
    {"pgup_inside", 20, 0x00, 0x2000, 5, ID_KEY_PAGEUP, 0x2000, 0},
    {"pgup_row0", 20, 0x00, 0x2000, 0, ID_KEY_PAGEUP, 0x2000 - 19, 0},
    {"pgdn_inside", 20, 0x00, 0x2000, 5, ID_KEY_PAGEDOWN, 0x2000, 19},
    {"pgdn_last_row", 20, 0x3E, 0x2000, 19, ID_KEY_PAGEDOWN, 0x2000 + 2 * 19, 19},
    {"ctrl_pgup", 20, 0x3E, 0x3001, 4, ID_KEY_CTRL_PAGEUP, 0x2001, 4},
    {"ctrl_pgdn", 20, 0x00, 0x2000, 4, ID_KEY_CTRL_PAGEDOWN, 0x3000, 4},
    {"ctrl_pgdn_wraps", 20, 0x00, 0xF800, 4, ID_KEY_CTRL_PAGEDOWN, 0x0800, 4},
    {"ctrl_home", 20, 0x00, 0x2000, 4, ID_KEY_CTRL_HOME, 0x0000, 0},
    {"ctrl_end", 20, 0x00, 0x2000, 4, ID_KEY_CTRL_END, 0xFFEC, 19},
    // One row: every move is at an edge.
    {"one_row_down", 1, 0x01, 0x2000, 0, ID_KEY_DOWN, 0x2003, 0},
    {"one_row_up", 1, 0x00, 0x2000, 0, ID_KEY_UP, 0x1FFF, 0},
    {"one_row_pgdn", 1, 0x00, 0x2000, 0, ID_KEY_PAGEDOWN, 0x2000, 0},
    {"one_row_ctrl_end", 1, 0x00, 0x2000, 0, ID_KEY_CTRL_END, 0xFFFF, 0},
    // No rows: the keys move like one row; the cursor stays within the table.
    {"no_rows_down", 0, 0x01, 0x2000, 0, ID_KEY_DOWN, 0x2003, 0},
    {"no_rows_up", 0, 0x00, 0x2000, 0, ID_KEY_UP, 0x1FFF, 0},
    {"no_rows_ctrl_end", 0, 0x00, 0x2000, 0, ID_KEY_CTRL_END, 0xFFFF, 0},
    {"no_rows_pgdn", 0, 0x00, 0x2000, 0, ID_KEY_PAGEDOWN, 0x2000, 0},
    // More rows than the table: the view works with 256.
    {"tall_ctrl_end", 300, 0x00, 0x2000, 0, ID_KEY_CTRL_END, 0xFF00, 255},
    {"tall_pgdn", 300, 0x00, 0x2000, 0, ID_KEY_PAGEDOWN, 0x2000, 255},
    {"tall_down_last", 300, 0x00, 0x2000, 255, ID_KEY_DOWN, 0x2001, 255},
};

// Each instantiated test takes its case's name.
INSTANTIATE_TEST_SUITE_P(Table, CpuViewKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Over one-byte rows, Ctrl+End shows FFECh to FFFFh with the cursor on row 19, and the stored
// cursor address is FFFFh.
TEST_F(CpuViewTest, CtrlEndOverNopsShowsFFECToFFFF) {
    view->OnCommand(ID_KEY_CTRL_END);
    const CTextRecorder& r = Paint();
    EXPECT_EQ(r.RowText(0, 8), "RAM:FFEC");
    EXPECT_EQ(r.RowText(19, 8), "RAM:FFFF");
    EXPECT_EQ(view->CursorRow(), 19);
    EXPECT_EQ(r.At(0, 19)->back, Colors().crCursorBack);
    EXPECT_EQ(doc->m_cursorAddress, 0xFFFF);
}

// The rows at 2000h are 3, 2, 1 and 3 bytes long. Page Down makes the address of row 19 the new
// top, whatever the lengths of the rows above it.
TEST_F(CpuViewTest, PageDownMakesTheOldLastRowTheFirst) {
    Poke(*doc, 0x2000, {0x01, 0, 0, 0x3E, 0, 0x00, 0xC3, 0, 0});
    view->SetPosition(0x2000, 19);
    const uint16_t last = view->RowAddress(19);
    view->OnCommand(ID_KEY_PAGEDOWN);
    EXPECT_EQ(view->TopAddress(), last);
}

// One step of the bar is two bytes, and the maximum is 32768 minus half the row count (20/2 = 10).
// Dragging to 1000h means address 2000h. That address is stepped back to the start of the
// instruction, 1FFEh, and the bar value becomes 1FFEh/2. The single-step arrow acts as Down, and
// the page step acts as PgUp, which goes to row 0 and leaves the value at 2000h/2 = 1000h.
TEST_F(CpuViewTest, ThumbAtZeroAndAt1000h) {
    Fill(*doc, 0x3E);
    QScrollBar* bar = view->ScrollBar();
    EXPECT_EQ(bar->maximum(), 32768 - 20 / 2);
    bar->setSliderPosition(0x1000);  // a drag: the slider triggers SliderMove
    EXPECT_EQ(view->TopAddress(), 0x1FFE);  // the instruction before 2000h
    EXPECT_EQ(bar->value(), 0x1FFE / 2);
    bar->setSliderPosition(0);
    EXPECT_EQ(view->TopAddress(), 0x0000);
    // Arrows and paging act as the keys.
    view->SetPosition(0x2000, 3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->CursorRow(), 4);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view->CursorRow(), 0);
    EXPECT_EQ(view->TopAddress(), 0x2000);
    EXPECT_EQ(bar->value(), 0x1000);
}

TEST_F(CpuViewTest, DroppingTheThumbAfterADragChangesNothingFurther) {
    Fill(*doc, 0x3E);  // 2-byte rows: the dragged position is stepped back to an instruction start
    view->SetPosition(0x0000, 5);
    QScrollBar* bar = view->ScrollBar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    // The thumb rectangle comes from the style, using an option rebuilt from the bar's state, so
    // the press lands on the thumb under any platform style.
    const QPoint thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb);
    for (int dy = 10; dy <= 60; dy += 10) QTest::mouseMove(bar, thumb + QPoint(0, dy));
    const uint16_t dragged = view->TopAddress();
    ASSERT_NE(dragged, 0x0000);
    EXPECT_EQ(bar->value(), dragged / 2);
    // The release must not position the view a second time: the top, the value (top/2) and the
    // cursor row stay where the drag left them.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(0, 60));
    EXPECT_EQ(view->TopAddress(), dragged);
    EXPECT_EQ(bar->value(), dragged / 2);
    EXPECT_EQ(view->CursorRow(), 5);
}

// A PC outside the rows becomes the top, with the cursor on row 0. A PC in sight only moves the
// cursor to its row (2007h is row 7 over one-byte rows). The stored cursor address always becomes
// the PC. For wrapped_rows, 0002h is only reached after a wrap from FFF8h, so the test expects a
// jump.
TEST_F(CpuViewTest, FollowBringsPcIntoSightOrMovesTheCursorToIt) {
    Fill(*doc, 0x00);
    const struct {
        const char* name;
        uint16_t top;
        uint16_t pc;
        uint16_t expectTop;
        uint16_t expectCursor;
    } cases[] = {
        {"below", 0x2000, 0x1000, 0x1000, 0},
        {"beyond", 0x2000, 0x2014, 0x2014, 0},
        {"in_sight", 0x2000, 0x2007, 0x2000, 7},
        // Rows running past FFFF: the range test does not wrap.
        {"wrapped_rows", 0xFFF8, 0x0002, 0x0002, 0},
    };
    for (const auto& c : cases) {
        view->SetPosition(c.top, 3);
        SetPc(*doc, c.pc);
        UpdateRaising(doc->m_bFollowPc);
        EXPECT_EQ(view->TopAddress(), c.expectTop) << c.name;
        EXPECT_EQ(view->CursorRow(), c.expectCursor) << c.name;
        EXPECT_EQ(doc->m_cursorAddress, c.pc) << c.name;
    }
}

// The PC 2004h falls inside the three-byte instruction at 2003h. The top and the cursor row 2
// stay, the stored address is row 2's 2006h rather than the PC, and row 1 shows no mark.
TEST_F(CpuViewTest, FollowToAPcInsideAnInstructionKeepsTheCursor) {
    Fill(*doc, 0x01);  // 3-byte rows: 2000, 2003, ...
    view->SetPosition(0x2000, 2);
    SetPc(*doc, 0x2004);
    UpdateRaising(doc->m_bFollowPc);
    EXPECT_EQ(view->TopAddress(), 0x2000);
    EXPECT_EQ(view->CursorRow(), 2);
    EXPECT_EQ(doc->m_cursorAddress, 0x2006);
    EXPECT_EQ(Paint().RowText(1, 10), "RAM:2003  ");
}

// A stop outside the rows puts the PC on the top row under the cursor. A stop at 3004h, which is
// in sight, moves only the mark.
TEST_F(CpuViewTest, AStopAtABreakpointOutOfSightShowsItFirst) {
    Fill(*doc, 0x00);
    view->SetPosition(0x2000, 5);
    SetPc(*doc, 0x3000);
    UpdateRaising(doc->m_bAtBreakpoint);
    EXPECT_EQ(view->TopAddress(), 0x3000);
    EXPECT_EQ(view->CursorRow(), 0);
    const CTextRecorder& r = Paint();
    EXPECT_EQ(r.RowText(0, 10), "RAM:3000->");
    EXPECT_EQ(r.At(0, 0)->back, Colors().crCursorBack);
    // In sight: the rows and the cursor stay, only the mark moves.
    SetPc(*doc, 0x3004);
    UpdateRaising(doc->m_bAtBreakpoint);
    EXPECT_EQ(view->TopAddress(), 0x3000);
    EXPECT_EQ(view->CursorRow(), 0);
    EXPECT_EQ(Paint().RowText(4, 10), "RAM:3004->");
}

// Go to cursor sets the PC to 2006h and the cursor stays on row 6. Trace into runs one NOP, the
// cursor follows the PC to row 7, and the mark moves with it.
TEST_F(CpuViewTest, TraceAndGoToCursorThroughTheDocument) {
    Fill(*doc, 0x00);
    view->SetPosition(0x2000, 6);
    doc->OnGoToCursor();  // PC = the cursor row's address
    EXPECT_EQ(doc->LockMachine().Machine().m_PC, 0x2006);
    EXPECT_EQ(view->CursorRow(), 6);
    doc->OnTraceInto();
    EXPECT_EQ(view->CursorRow(), 7);
    EXPECT_EQ(Paint().RowText(7, 10), "RAM:2007->");
}

// Shrinking to 10 rows moves the cursor from row 15 to the last row, 9, and the bar maximum
// becomes 32768 minus 5. The bar is 14 pixels wide on the right edge. A resize while hidden keeps
// 10 rows until the view is shown again, and then 4 rows pull the cursor to row 3.
TEST_F(CpuViewTest, ShrinkingClampsTheCursorAndAHiddenResizeWaitsForTheShow) {
    view->SetPosition(0x2000, 15);
    view->resize(kViewWidth, HeightForRows(10));
    EXPECT_EQ(view->RowCount(), 10);
    EXPECT_EQ(view->CursorRow(), 9);
    EXPECT_EQ(view->ScrollBar()->maximum(), 32768 - 5);
    EXPECT_EQ(view->ScrollBar()->geometry(), QRect(kViewWidth - 14, 0, 14, HeightForRows(10)));
    view->hide();
    view->resize(kViewWidth, HeightForRows(4));
    EXPECT_EQ(view->RowCount(), 10);
    view->show();
    EXPECT_EQ(view->RowCount(), 4);
    EXPECT_EQ(view->CursorRow(), 3);
}

// A notch is an angle of 120 and scrolls three one-byte instructions, and a positive y scrolls
// towards lower addresses. Two halves of 60 add up to one notch, 40 alone moves nothing, and a
// horizontal angle is ignored. Cases whose names start with "bar_" send the event to the scroll
// bar.
TEST_F(CpuViewTest, TheWheelScrollsThreeInstructionsANotch) {
    Fill(*doc, 0x00);
    const struct {
        const char* name;
        QPoint angle;
        int repeat;
        int expectTopDelta;
    } cases[] = {
        {"notch_away", {0, 120}, 1, -3},
        {"notch_towards", {0, -120}, 1, 3},
        {"two_notches", {0, -240}, 1, 6},
        {"half_notches_add_up", {0, 60}, 2, -3},
        {"a_third_is_nothing_yet", {0, 40}, 1, 0},
        {"zero", {0, 0}, 1, 0},
        {"horizontal_only", {120, 0}, 1, 0},
        // Over the scroll bar the wheel turns the view alike.
        {"bar_notch_towards", {0, -120}, 1, 3},
        {"bar_notch_away", {0, 120}, 1, -3},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh document and view, so nothing that an earlier case scrolled or
        // added up carries over.
        COrvelDoc d;
        Fill(d, 0x00);
        CCpuView v(d, nullptr);
        v.resize(kViewWidth, HeightForRows(10));
        v.show();
        v.SetPosition(0x2000, 4);
        // rfind at position 0 tests for the "bar_" prefix.
        QWidget* target = std::string(c.name).rfind("bar_", 0) == 0 ? static_cast<QWidget*>(v.ScrollBar()) : &v;
        for (int i = 0; i < c.repeat; ++i) {
            QWheelEvent wheel(QPointF(5, 20), target->mapToGlobal(QPointF(5, 20)), QPoint(), c.angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
        EXPECT_EQ(v.TopAddress(), static_cast<uint16_t>(0x2000 + c.expectTopDelta)) << c.name;
        EXPECT_EQ(v.CursorRow(), 4) << c.name;
    }
}

// The byte 76h is written after the first paint. The recorder fills again only if the right-click
// causes a repaint, and that repaint must show the new byte while the top and the cursor stay.
TEST_F(CpuViewTest, ARightClickRepaintsAndChangesNothing) {
    view->SetPosition(0x2000, 3);
    Paint();
    Poke(*doc, 0x2000, {0x76});
    recorder.Clear();
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    // The repaint arrives through the event loop, so the test waits for it instead of checking at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.texts.empty(); }, 5000));
    EXPECT_EQ(recorder.RowText(0, 12), "RAM:2000  76");
    EXPECT_EQ(view->TopAddress(), 0x2000);
    EXPECT_EQ(view->CursorRow(), 3);
}

// Reads the pixels of a real grab instead of the recorder. A probe in the blank column can demand
// an exact background colour, but glyph pixels cannot be placed exactly, so cellHas only requires
// that a cell contain some pixel in the text colour.
TEST_F(CpuViewTest, ThePaintShowsWhatItRecorded) {
    // ROM text on row 1, an active breakpoint on row 2, the cursor on row 0.
    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[2] = BP_ACTIVE;
    }
    Poke(*doc, 0x0001, {0x00});
    const QImage image = view->grab().toImage();
    auto colourAt = [&](int x, int y) { return ToColorRef(QColor(image.pixel(x, y))); };
    auto cellHas = [&](int column, int row, ColorRef colour) {
        for (int y = RowY(row); y < RowY(row) + kLineHeight; ++y)
            for (int x = ColumnX(column); x < ColumnX(column) + kCellWidth; ++x)
                if (colourAt(x, y) == colour) return true;
        return false;
    };
    // The blank between the mark and the bytes: pure background of its row.
    EXPECT_EQ(colourAt(ColumnX(12) + 4, RowY(0) + 7), Colors().crCursorBack);
    EXPECT_TRUE(cellHas(0, 0, Colors().crCursorText));  // the R of ROM:
    EXPECT_EQ(colourAt(ColumnX(12) + 4, RowY(2) + 7), Colors().crBreakpointBack);
    EXPECT_TRUE(cellHas(0, 2, Colors().crBreakpointText));
    EXPECT_EQ(colourAt(ColumnX(12) + 4, RowY(1) + 7), Colors().crBackground);
    EXPECT_TRUE(cellHas(0, 1, Colors().crRomText));
}

}  // namespace
