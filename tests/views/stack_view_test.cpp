// The stack view in a window: its rows and SP highlight as drawn, its keys as
// commands, the thumb, word entry through the value-entry prompt and the
// follow rule after a traced LXI SP.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_view_fixture.h"
#include "shell/command_ids.h"
#include "views/stack_view.h"

namespace {

using StackWindow = ShownView<CStackView>;

// "STACK:" and the row's address.
std::string RowAddress(const CTextRecorder& recorder, int row) { return recorder.RowText(row, 10).substr(6); }

// SP is written under the document's lock, which is released before the next draw reads it.
void SetSp(COrvelDoc& doc, uint16_t sp) {
    MachineLock lock = doc.LockMachine();
    lock.Machine().m_SP = sp;
}

// Each row is "STACK:", the address and the word, low byte first, so bytes 34 12 at FFFE read
// 1234. The inactive window draws the cursor row in inactive colours, and SP's row is highlighted.
// A row past the last is blanked with 15 spaces from column 0, and nothing is drawn at column 15.
TEST(StackView, FreshViewShowsFFFEDownwardsWithTheInactiveCursorAndSp) {
    StackWindow w(20, 140);
    Poke(w.doc, 0xFFFE, {0x34, 0x12});
    Poke(w.doc, 0x0000, {0xAB});
    SetSp(w.doc, 0xFFFC);
    const CTextRecorder& r = w.Draw();
    EXPECT_EQ(r.RowText(0, 15), "STACK:FFFE 1234");
    EXPECT_EQ(r.RowText(1, 15), "STACK:FFFC 0000");
    EXPECT_EQ(RowAddress(r, 19), "FFD8");
    const ColorScheme& colors = w.doc.m_colors;
    EXPECT_EQ(r.At(0, 0)->back, colors.crInactiveCursorBack);
    EXPECT_EQ(r.At(0, 0)->fore, colors.crInactiveCursorText);
    // SP's row: highlighted text on the normal background.
    EXPECT_EQ(r.At(0, 1)->back, colors.crBackground);
    EXPECT_EQ(r.At(0, 1)->fore, colors.crHighlight);
    EXPECT_EQ(r.At(0, 2)->fore, colors.crText);
    ASSERT_NE(r.At(0, 20), nullptr);
    EXPECT_EQ(r.At(0, 20)->text, std::string(15, ' '));
    EXPECT_EQ(r.At(15, 20), nullptr);

    // SP on the cursor row keeps the cursor's background.
    SetSp(w.doc, 0xFFFE);
    // Activation switches the cursor to its active background, and SP on that row keeps it with
    // highlighted text.
    w.view->OnActivateView(true);
    const CTextRecorder& active = w.Draw();
    EXPECT_EQ(active.At(0, 0)->back, colors.crCursorBack);
    EXPECT_EQ(active.At(0, 0)->fore, colors.crHighlight);

    // The other alignment: the word at FFFF takes its high byte from 0000, and
    // an even SP is on no row.
    w.view->OnCommand(ID_KEY_LEFT);
    const CTextRecorder& odd = w.Draw();
    EXPECT_EQ(odd.RowText(0, 15), "STACK:FFFF AB12");
    for (const TextDrawing& d : odd.texts) EXPECT_NE(d.fore, colors.crHighlight) << d.text;
}

// One table row: the window's row count, the starting offset and cursor row, the commands sent,
// the expected address texts of the first and last rows, and the cursor's address.
struct KeyCase {
    const char* name;
    int rows;
    uint16_t offset;
    uint16_t row;
    std::vector<int> commands;
    const char* firstRow;
    const char* lastRow;
    uint16_t cursorAddress;
};

// With offset 1 and cursor row 3, ignored keys leave the cursor at FFFE - 6 = FFF8. On 20 rows the
// first PgDn only moves the cursor to row 19. The second then scrolls 20 words to FFD6, leaving
// the cursor on FFB0. With 0 rows, Down still scrolls one word, to FFFC.
const KeyCase kKeyCases[] = {
    {"10 rows: ctrl end, odd alignment", 10, 1, 0, {ID_KEY_CTRL_END}, "0012", "0000", 0x0000},
    {"10 rows: ctrl end then down", 10, 1, 0, {ID_KEY_CTRL_END, ID_KEY_DOWN}, "0010", "FFFE", 0xFFFE},
    {"left, ctrl home, right", 20, 1, 5, {ID_KEY_LEFT, ID_KEY_CTRL_HOME, ID_KEY_RIGHT}, "FFFE", "FFD8", 0xFFFE},
    {"left then ctrl home", 20, 1, 5, {ID_KEY_LEFT, ID_KEY_CTRL_HOME}, "FFFF", "FFD9", 0xFFFF},
    {"up on row 0", 20, 1, 0, {ID_KEY_UP}, "0000", "FFDA", 0x0000},
    {"pgdn twice", 20, 1, 0, {ID_KEY_PAGEDOWN, ID_KEY_PAGEDOWN}, "FFD6", "FFB0", 0xFFB0},
    {"escape and ctrl left do nothing", 20, 1, 3, {ID_KEY_ESCAPE, ID_KEY_CTRL_LEFT}, "FFFE", "FFD8", 0xFFF8},
    {"1 row: pgdn", 1, 1, 0, {ID_KEY_PAGEDOWN}, "FFFC", "FFFC", 0xFFFC},
    {"0 rows: down", 0, 1, 0, {ID_KEY_DOWN}, "", "", 0xFFFC},
    {"300 rows: ctrl end", 300, 1, 0, {ID_KEY_CTRL_END}, "0256", "0000", 0x0000},
};

TEST(StackView, KeysAsCommands) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        StackWindow w(c.rows, 140);
        ASSERT_EQ(w.view->RowCount(), c.rows);
        w.view->SetPosition(c.offset, c.row);
        for (int id : c.commands) w.view->OnCommand(id);
        EXPECT_EQ(w.view->Position().CursorAddress(), c.cursorAddress);
        const CTextRecorder& r = w.Draw();
        if (c.rows == 0) {
            // With no rows only one text is drawn, at y 2, and there are no row addresses to
            // check.
            ASSERT_EQ(r.texts.size(), 1u);
            EXPECT_EQ(r.texts[0].y, 2);
            continue;
        }
        EXPECT_EQ(RowAddress(r, 0), c.firstRow);
        EXPECT_EQ(RowAddress(r, c.rows - 1), c.lastRow);
        QScrollBar* bar = w.view->ScrollBar();
        // The bar holds the offset in words, clamped to its maximum. After Up on row 0 the offset
        // is FFFF, whose half 32767 exceeds 32748, so the bar sits at the end.
        EXPECT_EQ(bar->value(), std::min(w.view->Position().m_topOffset / 2, bar->maximum()));
    }
}

// Offset 0101h is odd, so slider 1000h gives offset 2001h and row 0 at DFFE, and the cursor row
// stays. Right makes the offset even, and the same slider then gives DFFF.
TEST(StackView, ThumbDragKeepsTheAlignment) {
    StackWindow w(20, 140);
    w.view->SetPosition(0x0101, 4);
    QScrollBar* bar = w.view->ScrollBar();
    EXPECT_EQ(bar->maximum(), 32768 - 20);
    bar->setSliderPosition(0);
    EXPECT_EQ(RowAddress(w.Draw(), 0), "FFFE");
    bar->setSliderPosition(0x1000);
    EXPECT_EQ(RowAddress(w.Draw(), 0), "DFFE");
    EXPECT_EQ(w.view->Position().m_cursorRow, 4);
    w.view->OnCommand(ID_KEY_RIGHT);
    bar->setSliderPosition(0x1000);
    EXPECT_EQ(RowAddress(w.Draw(), 0), "DFFF");
}

TEST(StackView, WheelNotchesScrollThreeWordsAndBarClicksMoveTheCursor) {
    StackWindow w(10, 140);
    auto wheel = [&](int angle) {
        // A vertical angle delta of 120 is one standard wheel notch; a negative delta turns
        // towards the user.
        QWheelEvent event(QPointF(20, 20), w.view->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.view.get(), &event);
    };
    wheel(-120);  // towards the user: three words down
    EXPECT_EQ(w.view->Position().RowAddress(0), 0xFFF8);
    // The two half notches together bring row 0 back up the three words, to FFFE.
    wheel(60);
    wheel(60);
    EXPECT_EQ(w.view->Position().RowAddress(0), 0xFFFE);
    EXPECT_EQ(w.view->Position().m_cursorRow, 0);

    QScrollBar* bar = w.view->ScrollBar();
    // Bar actions act as keys, not as thumb moves. The page step's first press only moves the
    // cursor to row 9; the second scrolls 10 words, FFFE - 20 = FFEA.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the down arrow: Down
    EXPECT_EQ(w.view->Position().m_cursorRow, 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // below the thumb: PgDn
    EXPECT_EQ(w.view->Position().m_cursorRow, 9);
    EXPECT_EQ(w.view->Position().RowAddress(0), 0xFFFE);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.view->Position().RowAddress(0), 0xFFEA);
    EXPECT_EQ(bar->value(), w.view->Position().m_topOffset / 2);
}

// A digit command opens a prompt prefilled with that key, and the typed rest completes it. A
// trailing h reads the value as hex, otherwise it is decimal. A value stores its low byte at the
// cursor's address and its high byte at the next. Overflow, cancel and a lone "a" each beep once
// and leave both bytes as they were.
TEST(StackView, WordEntryStoresLowByteFirstOrBeeps) {
    const struct {
        const char* name;
        bool odd;  // on the row of FFFF instead of FFFE
        char key;
        const char* typed;
        bool cancel;
        int stored;  // -1: a beep
    } cases[] = {
        {"1234h at FFFE", false, '1', "234h", false, 0x1234},
        {"1234h at FFFF wraps to 0000", true, '1', "234h", false, 0x1234},
        {"65535", false, '6', "5535", false, 0xFFFF},
        {"65536 beeps", false, '6', "5536", false, -1},
        {"cancel beeps", false, '6', "", true, -1},
        {"a alone beeps", false, 'a', "", false, -1},
        {"a0h", false, 'a', "0h", false, 0xA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StackWindow w(20, 140);
        if (c.odd) w.view->OnCommand(ID_KEY_LEFT);
        const uint16_t low = c.odd ? 0xFFFF : 0xFFFE;
        // The 16-bit cast wraps FFFF + 1 to 0000, the byte the odd row's word takes its high half
        // from.
        const uint16_t high = static_cast<uint16_t>(low + 1);
        Poke(w.doc, low, {0x55});
        Poke(w.doc, high, {0x66});
        BeepCounter beeps;
        PromptAnswer answer(c.typed, c.cancel);
        EXPECT_TRUE(w.view->OnCommand(DigitCommand(c.key)));
        EXPECT_EQ(answer.prefilled, std::string(1, c.key));
        if (c.stored < 0) {
            EXPECT_EQ(beeps.Count(), 1);
            EXPECT_EQ(Peek(w.doc, low), 0x55);
            EXPECT_EQ(Peek(w.doc, high), 0x66);
        } else {
            EXPECT_EQ(beeps.Count(), 0);
            EXPECT_EQ(Peek(w.doc, low), c.stored & 0xFF);
            EXPECT_EQ(Peek(w.doc, high), c.stored >> 8);
        }
    }
}

// Starting at offset 0101h, row 0 shows FEFE until a trace has run. Tracing the LXI puts SP 8000
// on row 0 in the highlight colour and keeps cursor row 3.
TEST(StackView, FollowsSpOnlyAfterATracedLxiSp) {
    StackWindow w(20, 140);
    // LXI SP,8000h; NOP; NOP
    Poke(w.doc, 0x0000, {0x31, 0x00, 0x80, 0x00, 0x00});
    w.view->SetPosition(0x0101, 3);
    // An update of a document that has not traced yet leaves the view alone,
    // as does Program reset then.
    w.doc.UpdateAllViews();
    w.doc.OnProgramReset();
    EXPECT_EQ(RowAddress(w.Draw(), 0), "FEFE");

    w.doc.OnTraceInto();
    const CTextRecorder& r = w.Draw();
    EXPECT_EQ(RowAddress(r, 0), "8000");
    EXPECT_EQ(r.At(0, 0)->fore, w.doc.m_colors.crHighlight);
    EXPECT_EQ(w.view->Position().m_cursorRow, 3);

    // Program reset straight after follows again: SP 0000 on top, FFFE below.
    w.doc.OnProgramReset();
    const CTextRecorder& reset = w.Draw();
    EXPECT_EQ(RowAddress(reset, 0), "0000");
    EXPECT_EQ(RowAddress(reset, 1), "FFFE");

    // After another instruction nothing follows any more; an edit's update
    // does not either.
    w.view->OnCommand(ID_KEY_CTRL_HOME);
    {
        MachineLock lock = w.doc.LockMachine();
        // PC 3 makes the next trace run a NOP instead of the LXI at 0000, so SP is not loaded
        // again.
        lock.Machine().m_PC = 3;
    }
    w.doc.OnTraceInto();  // NOP
    EXPECT_EQ(RowAddress(w.Draw(), 0), "FFFE");
    w.doc.OnProgramReset();
    w.doc.UpdateAllViews();
    EXPECT_EQ(RowAddress(w.Draw(), 0), "FFFE");
}

}  // namespace
