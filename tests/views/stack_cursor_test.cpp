// The stack view's navigation arithmetic and word alignment, as tables of keys
// and where the rows and the cursor end up, for views of 0, 1, 10, 20 and 300
// rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "navigation_keys.h"
#include "views/stack_cursor.h"

namespace {

// One table row: a cursor with the given row count starts at offset and cursor row, takes the
// keys, then row 0's address and the cursor row are checked.
struct Case {
    const char* name;
    int rows;
    uint16_t offset;  // starting position
    uint16_t row;
    std::vector<Key> keys;
    uint16_t wantFirst;  // address of row 0 afterwards
    uint16_t wantRow;
};

// In these rows, row 0's address is FFFF minus the offset, and each row below is two lower. Offset
// 1 shows FFFE, an even offset shows odd words, and the offset wraps as 16 bits. PgUp on row 0
// moves 20 words, FFFE + 28 wrapping to 0026. Ctrl+PgUp moves 1000h bytes, giving 0FFE. On 300
// rows the second PgDn moves FFFE down 258h to FDA6.
const Case kCases[] = {
    {"fresh view", 20, 1, 0, {}, 0xFFFE, 0},
    {"up on row 0 wraps to higher words", 20, 1, 0, {Up}, 0x0000, 0},
    {"up inside", 20, 1, 5, {Up}, 0xFFFE, 4},
    {"down inside", 20, 1, 5, {Down}, 0xFFFE, 6},
    {"down on the last row", 20, 1, 19, {Down}, 0xFFFC, 19},
    {"left flips to odd words", 20, 1, 3, {Left}, 0xFFFF, 3},
    {"right flips to odd words below", 20, 1, 3, {Right}, 0xFFFD, 3},
    {"left then right returns", 20, 1, 3, {Left, Right}, 0xFFFE, 3},
    {"pgup inside", 20, 1, 7, {PgUp}, 0xFFFE, 0},
    {"pgup on row 0", 20, 1, 0, {PgUp}, 0x0026, 0},
    {"pgdn inside", 20, 1, 7, {PgDn}, 0xFFFE, 19},
    {"pgdn on the last row", 20, 1, 19, {PgDn}, 0xFFD6, 19},
    {"ctrl up", 20, 1, 4, {CtrlUp}, 0x0000, 4},
    {"ctrl down", 20, 1, 4, {CtrlDown}, 0xFFFC, 4},
    {"ctrl pgup", 20, 1, 4, {CtrlPgUp}, 0x0FFE, 4},
    {"ctrl pgdn", 20, 1, 4, {CtrlPgDn}, 0xEFFE, 4},
    {"ctrl home, odd offset", 20, 0x0123, 4, {CtrlHome}, 0xFFFE, 0},
    {"ctrl home, even offset", 20, 0x0124, 4, {CtrlHome}, 0xFFFF, 0},
    {"left then ctrl home shows FFFF", 20, 1, 4, {Left, CtrlHome}, 0xFFFF, 0},
    // Ctrl+End with odd alignment in 10 rows: 0012 down to 0000, cursor on 0000.
    {"10 rows: ctrl end, odd", 10, 1, 0, {CtrlEnd}, 0x0012, 9},
    {"10 rows: ctrl end then down", 10, 1, 0, {CtrlEnd, Down}, 0x0010, 9},
    {"10 rows: ctrl end, even", 10, 0, 0, {CtrlEnd}, 0x0013, 9},
    {"1 row: down scrolls", 1, 1, 0, {Down}, 0xFFFC, 0},
    {"1 row: pgdn", 1, 1, 0, {PgDn}, 0xFFFC, 0},
    {"1 row: ctrl end", 1, 1, 0, {CtrlEnd}, 0x0000, 0},
    {"0 rows: down", 0, 1, 0, {Down}, 0xFFFC, 0},
    {"0 rows: ctrl end", 0, 1, 0, {CtrlEnd}, 0x0000, 0},
    {"300 rows: ctrl end", 300, 1, 0, {CtrlEnd}, 0x0256, 299},
    {"300 rows: pgdn twice", 300, 1, 0, {PgDn, PgDn}, 0xFDA6, 299},
};

class StackCursorKeys : public ::testing::TestWithParam<Case> {};

TEST_P(StackCursorKeys, MovesRowsAndCursor) {
    const Case& c = GetParam();
    StackCursor cursor;
    cursor.SetRows(c.rows);
    // The fields are set directly, bypassing any key, so each case starts from an exact position.
    cursor.m_topOffset = c.offset;
    cursor.m_cursorRow = c.row;
    for (Key key : c.keys) Press(cursor, key);
    EXPECT_EQ(cursor.RowAddress(0), c.wantFirst);
    EXPECT_EQ(cursor.m_cursorRow, c.wantRow);
}

// CaseName turns each description into the test's name by replacing non-alphanumerics with
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, StackCursorKeys, ::testing::ValuesIn(kCases),
                         CaseName<::testing::TestParamInfo<Case>>);

// After Ctrl+End on 10 rows the last row holds 0000; a Down there scrolls, and the last row wraps
// to FFFE.
TEST(StackCursor, RowsFallByTwoAndWrapBelowZero) {
    StackCursor cursor;
    cursor.SetRows(10);
    cursor.GoBottom();
    EXPECT_EQ(cursor.RowAddress(9), 0x0000);
    EXPECT_EQ(cursor.CursorAddress(), 0x0000);
    cursor.CursorDown();
    EXPECT_EQ(cursor.RowAddress(9), 0xFFFE);
}

// Row 0 takes SP itself whatever its parity, and the cursor row stays. Even with no rows set, the
// row below SP 0000 is FFFE.
TEST(StackCursor, FollowPutsTheStackPointerOnRowZeroInItsAlignment) {
    for (uint16_t sp : {0x8000, 0x0000, 0xFFFF, 0x1235}) {
        StackCursor cursor;
        cursor.SetRows(20);
        cursor.m_cursorRow = 6;
        cursor.FollowStackPointer(sp);
        EXPECT_EQ(cursor.RowAddress(0), sp);
        EXPECT_EQ(cursor.m_cursorRow, 6);
    }
    StackCursor cursor;
    cursor.FollowStackPointer(0x0000);
    EXPECT_EQ(cursor.RowAddress(1), 0xFFFE);
}

// The maximum is 32768 - 20 = 32748, counted in words. ThumbTo(0x1000) with an odd offset sets 2 *
// 1000h + 1 = 2001h. After CursorLeft makes the offset even, the same thumb gives 2000h, that is
// row 0 at DFFF.
TEST(StackCursor, ThumbKeepsTheAlignment) {
    StackCursor cursor;
    cursor.SetRows(20);
    EXPECT_EQ(StackCursor::ScrollMaximum(20), 32748);
    cursor.ThumbTo(0);
    EXPECT_EQ(cursor.RowAddress(0), 0xFFFE);
    cursor.ThumbTo(0x1000);
    EXPECT_EQ(cursor.m_topOffset, 0x2001);
    EXPECT_EQ(cursor.ScrollPosition(), 0x1000);
    cursor.CursorLeft();  // even offset: odd words
    cursor.ThumbTo(0x1000);
    EXPECT_EQ(cursor.m_topOffset, 0x2000);
    EXPECT_EQ(cursor.RowAddress(0), 0xDFFF);
}

// Shrinking to 10 rows clamps cursor row 15 to 9. Resizing to 0 rows leaves it at 9 rather than
// clamping again.
TEST(StackCursor, ResizeMovesTheCursorToTheNewLastRow) {
    StackCursor cursor;
    cursor.SetRows(20);
    cursor.m_cursorRow = 15;
    cursor.Resize(10);
    EXPECT_EQ(cursor.m_cursorRow, 9);
    cursor.Resize(0);
    EXPECT_EQ(cursor.m_cursorRow, 9);
}

}  // namespace
