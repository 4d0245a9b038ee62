// The memory view in a window: its rows and cursor cells as drawn, its keys
// as commands, the thumb, and byte entry through the value-entry prompt.
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_view_fixture.h"
#include "shell/command_ids.h"
#include "views/memory_view.h"

namespace {

using MemoryWindow = ShownView<CMemoryView>;

// Drives a shown memory view through ShownView, reading its drawings back from the text recorder
// by row and column, sending keys as command ids, and answering byte entry with a PromptAnswer set
// up before the digit command opens the prompt. Each row is a four-digit address, a space, sixteen
// two-digit bytes, a space and sixteen character cells, 54 columns in all, and the scroll bar
// counts 16-byte rows. RowStart returns a row's first four columns, its address.
std::string RowStart(const CTextRecorder& recorder, int row) { return recorder.RowText(row, 4); }

TEST(MemoryView, FreshViewShowsZeroWithTheInactiveCursorOnIt) {
    MemoryWindow w(20);
    Poke(w.doc, 0x0000, {0x41, 0x7F, 0x00});
    const CTextRecorder& r = w.Draw();
    EXPECT_EQ(w.view->RowCount(), 20);
    // Byte 41h shows as A and 7Fh as itself in the character cells, while zero shows as a dot.
    EXPECT_EQ(r.RowText(0), "0000 417F0000000000000000000000000000 A\x7f..............");
    // Row 19 starts at 19 × 16 = 130h.
    EXPECT_EQ(RowStart(r, 19), "0130");
    const ColorScheme& colors = w.doc.m_colors;
    // Columns 5 and 6 are byte 0's pair and column 38 is its character cell (5 + 32 + 1); all
    // three take the inactive pair, and column 7 keeps the background.
    for (int column : {5, 6, 38}) {
        ASSERT_NE(r.At(column, 0), nullptr);
        EXPECT_EQ(r.At(column, 0)->back, colors.crInactiveCursorBack) << column;
        EXPECT_EQ(r.At(column, 0)->fore, colors.crInactiveCursorText) << column;
    }
    EXPECT_EQ(r.At(7, 0)->back, colors.crBackground);
    // The closing blank line below the last row.
    const TextDrawing* closing = r.At(0, 20);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->text, std::string(54, ' '));
}

TEST(MemoryView, CursorOnColumnFifteenIsDrawnAtItsPairAndCharacterCells) {
    MemoryWindow w(20);
    Poke(w.doc, 0x203F, {0x4B});
    // Offset 3 × 16 + 15 is row 3, column 15: address 203Fh.
    w.view->SetPosition(0x2000, 3 * 16 + 15);
    w.view->OnActivateView(true);
    const CTextRecorder& r = w.Draw();
    const ColorScheme& colors = w.doc.m_colors;
    int found = 0;
    for (const TextDrawing& d : r.texts) {
        if (d.back != colors.crCursorBack) continue;
        EXPECT_EQ(d.y, RowY(3));
        EXPECT_EQ(d.fore, colors.crCursorText);
        // The pair's x is 43 + 16 × 15 = 283 and the character's x is 307 + 8 × 15 = 427, that is
        // columns 35 and 53 of the row text.
        if (d.x == 283) EXPECT_EQ(d.text, "4B");
        else if (d.x == 427) EXPECT_EQ(d.text, "K");
        else ADD_FAILURE() << "cursor text at x " << d.x;
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(r.RowText(3).substr(35, 2), "4B");
    EXPECT_EQ(r.RowText(3).substr(53, 1), "K");
}

TEST(MemoryView, TheGrabShowsTheCursorPairWhereItIsRecorded) {
    MemoryWindow w(4);
    // Row 1, column 2: the pair's cells start at x 75 and 83, the character cell at 323, all on
    // RowY(1).
    w.view->SetPosition(0x1000, 16 + 2);
    w.view->OnActivateView(true);
    const QImage grab = w.view->grab().toImage();
    const QColor cursorBack = ToQColor(w.doc.m_colors.crCursorBack);
    auto cursorPixels = [&](int x, int y) {
        int n = 0;
        for (int py = y; py < y + kLineHeight; ++py)
            for (int px = x; px < x + kCellWidth; ++px) n += grab.pixelColor(px, py) == cursorBack;
        return n;
    };
    // The pair's two cells and the character's cell are mostly the cursor's
    // background; the cell before the pair has none of it.
    EXPECT_GT(cursorPixels(43 + 16 * 2, RowY(1)), kCellWidth * kLineHeight / 2);
    EXPECT_GT(cursorPixels(43 + 16 * 2 + 8, RowY(1)), kCellWidth * kLineHeight / 2);
    EXPECT_GT(cursorPixels(307 + 8 * 2, RowY(1)), kCellWidth * kLineHeight / 2);
    EXPECT_EQ(cursorPixels(43 + 16 * 2 - 8, RowY(1)), 0);
    EXPECT_EQ(cursorPixels(43 + 16 * 2, RowY(0)), 0);
}

// One navigation case: rows, starting top and cursor offset, the command ids sent, and the
// addresses expected on the first and last rows and under the cursor.
struct KeyCase {
    const char* name;
    int rows;
    uint16_t top;
    uint16_t cursor;
    std::vector<int> commands;
    const char* firstRow;  // address text of row 0 afterwards
    const char* lastRow;   // of the last row (empty: no rows)
    uint16_t cursorAddress;
};

// In the first case, FF00h plus 20 rows of 16 bytes wraps past FFFFh to 0040h, and the cursor
// offset 130h stays on the last row, at 0040h + 130h = 0170h.
const KeyCase kKeyCases[] = {
    {"pgdn from FF00 on the last row", 20, 0xFF00, 0x130, {ID_KEY_PAGEDOWN}, "0040", "0170", 0x0170},
    {"up on row 0 of 0000", 20, 0x0000, 0x00, {ID_KEY_UP}, "FFF0", "0120", 0xFFF0},
    {"ctrl end", 20, 0x1230, 0x00, {ID_KEY_CTRL_END}, "FEC0", "FFF0", 0xFFF0},
    {"ctrl end then down", 20, 0x1230, 0x00, {ID_KEY_CTRL_END, ID_KEY_DOWN}, "FED0", "0000", 0x0000},
    {"left on the first cell", 20, 0x1000, 0x00, {ID_KEY_LEFT}, "0FF0", "1120", 0x0FFF},
    {"ctrl home", 20, 0x1230, 0x55, {ID_KEY_CTRL_HOME}, "0000", "0130", 0x0000},
    {"home and end do nothing", 20, 0x1230, 0x55, {ID_KEY_HOME, ID_KEY_END, ID_KEY_TAB}, "1230", "1360", 0x1285},
    {"1 row: down", 1, 0x1000, 0x03, {ID_KEY_DOWN}, "1010", "1010", 0x1013},
    {"1 row: ctrl end", 1, 0x1000, 0x03, {ID_KEY_CTRL_END}, "FFF0", "FFF0", 0xFFF0},
    {"0 rows: down", 0, 0x1000, 0x03, {ID_KEY_DOWN}, "", "", 0x1013},
    {"300 rows: ctrl end", 300, 0x0000, 0x00, {ID_KEY_CTRL_END}, "ED40", "FFF0", 0xFFF0},
};

TEST(MemoryView, KeysAsCommands) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        MemoryWindow w(c.rows);
        ASSERT_EQ(w.view->RowCount(), c.rows);
        w.view->SetPosition(c.top, c.cursor);
        for (int id : c.commands) w.view->OnCommand(id);
        EXPECT_EQ(w.view->Position().CursorAddress(), c.cursorAddress);
        const CTextRecorder& r = w.Draw();
        if (c.rows == 0) {
            // Only the closing blank line, at the top.
            ASSERT_EQ(r.texts.size(), 1u);
            EXPECT_EQ(r.texts[0].y, 2);
            continue;
        }
        EXPECT_EQ(RowStart(r, 0), c.firstRow);
        EXPECT_EQ(RowStart(r, c.rows - 1), c.lastRow);
        // The bar shows the first row, held within its range.
        QScrollBar* bar = w.view->ScrollBar();
        // After Ctrl+End then Down the top is FED0h, row 4077, past the maximum 4076, so the bar
        // shows 4076.
        EXPECT_EQ(bar->value(), std::min(w.view->Position().m_topAddress / 16, bar->maximum()));
    }
}

TEST(MemoryView, ThumbDragSetsTheFirstRowWithinTheRange) {
    MemoryWindow w(20);
    w.view->SetPosition(0x5550, 0x25);
    QScrollBar* bar = w.view->ScrollBar();
    // 4096 rows of 16 bytes, less the 20 shown.
    EXPECT_EQ(bar->maximum(), 4096 - 20);
    bar->setSliderPosition(0);
    EXPECT_EQ(w.view->Position().m_topAddress, 0x0000);
    EXPECT_EQ(w.view->Position().m_cursor, 0x25);
    // 1000h rows is past the range: the bar holds it at its end.
    bar->setSliderPosition(0x1000);
    // 4076 × 16 = FEC0h; the cursor offset 25h is kept.
    EXPECT_EQ(w.view->Position().m_topAddress, 0xFEC0);
    EXPECT_EQ(bar->value(), 4076);
}

TEST(MemoryView, ShrinkingMovesTheCursorToTheNewLastRowSameColumn) {
    MemoryWindow w(20);
    w.view->SetPosition(0x1000, 15 * 16 + 7);
    // Offset 15 × 16 + 7 no longer fits in 10 rows, so the cursor moves to row 9, column 7, and
    // the maximum becomes 4086.
    w.view->resize(460, kTextTop + kLineHeight * 10);
    EXPECT_EQ(w.view->RowCount(), 10);
    EXPECT_EQ(w.view->Position().m_cursor, 9 * 16 + 7);
    EXPECT_EQ(w.view->ScrollBar()->maximum(), 4096 - 10);
    // Hidden, a resize changes nothing.
    w.view->hide();
    w.view->resize(460, kTextTop + kLineHeight * 3);
    EXPECT_EQ(w.view->RowCount(), 10);
    EXPECT_EQ(w.view->Position().m_cursor, 9 * 16 + 7);
}

struct EditCase {
    char key;          // the digit command
    const char* typed;
    bool cancel;
    bool clear;        // the user deletes the pre-filled digit first
    int stored;        // -1: nothing stored, a beep
};

TEST(MemoryView, ByteEntryStoresOrBeeps) {
    // The typed text follows the pre-filled digit: '2' and "55" give 255, while "256" overflows a
    // byte and beeps. 'a' and "0h" give A0h, but a lone "a" is refused, and eight ones with b give
    // 255. Cancel and an emptied field beep as well.
    const EditCase cases[] = {
        {'2', "55", false, false, 255}, {'2', "56", false, false, -1}, {'1', "", false, false, 1},
        {'1', "0", false, false, 10},   {'a', "0h", false, false, 0xA0}, {'a', "", false, false, -1},
        {'7', "", true, false, -1},     {'5', "", false, true, -1},    {'f', "fh", false, false, 0xFF},
        {'1', "1111111b", false, false, 255},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " then '" + c.typed + "'");
        MemoryWindow w(20);
        w.view->SetPosition(0x3000, 0x12);
        // 3012h is top 3000h plus offset 12h; 99h there shows that a refused entry leaves memory
        // alone.
        Poke(w.doc, 0x3012, {0x99});
        int updates = 0;
        // A bare document view that only counts update notices, so a store must notify the views
        // exactly once.
        struct Counter : DocumentView {
            int* n;
            void OnUpdate(DocumentView*) override { ++*n; }
        } counter;
        counter.n = &updates;
        w.doc.AddView(&counter);
        BeepCounter beeps;
        PromptAnswer answer(c.typed, c.cancel, c.clear);
        EXPECT_TRUE(w.view->OnCommand(DigitCommand(c.key)));
        EXPECT_EQ(answer.prefilled, std::string(1, c.key));
        if (c.stored < 0) {
            EXPECT_EQ(beeps.Count(), 1);
            EXPECT_EQ(Peek(w.doc, 0x3012), 0x99);
            EXPECT_EQ(updates, 0);
        } else {
            EXPECT_EQ(beeps.Count(), 0);
            EXPECT_EQ(Peek(w.doc, 0x3012), c.stored);
            EXPECT_EQ(updates, 1);
        }
        w.doc.RemoveView(&counter);
    }
}

TEST(MemoryView, EntryInRomIsStoredAndShownByTheNextDrawing) {
    MemoryWindow w(20);
    w.view->SetPosition(0x0010, 0x01);
    BeepCounter beeps;
    PromptAnswer answer("7h");
    // The digit 4 followed by "7h" gives 47h, stored at 0010h + 1.
    w.view->OnCommand(ID_KEY_0 + 4);
    EXPECT_EQ(Peek(w.doc, 0x0011), 0x47);
    // Columns 7 and 8 of row 0 are offset 1's pair, redrawn with the new value.
    EXPECT_EQ(w.Draw().RowText(0).substr(7, 2), "47");
    EXPECT_EQ(beeps.Count(), 0);
}

}  // namespace
