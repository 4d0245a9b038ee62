// The memory view's navigation arithmetic, as tables of keys and where the
// first row and the cursor end up, for views of 0, 1, 20 and 300 rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "navigation_keys.h"
#include "views/memory_cursor.h"

namespace {

struct Case {
    const char* name;
    int rows;
    uint16_t top;  // starting position
    uint16_t cursor;
    std::vector<Key> keys;
    uint16_t wantTop;
    uint16_t wantCursor;
};

const Case kCases[] = {
    // 20 rows: the edges of the view and of memory.
    {"up inside", 20, 0x1000, 0x35, {Up}, 0x1000, 0x25},
    {"up on row 0 wraps the top", 20, 0x0000, 0x05, {Up}, 0xFFF0, 0x05},
    {"down inside", 20, 0x1000, 0x05, {Down}, 0x1000, 0x15},
    {"down on the last row scrolls", 20, 0xFEC0, 0x13A, {Down}, 0xFED0, 0x13A},
    {"left inside", 20, 0x1000, 0x21, {Left}, 0x1000, 0x20},
    {"left on the first cell", 20, 0x1000, 0x00, {Left}, 0x0FF0, 0x0F},
    {"left on 0000 shows FFF0", 20, 0x0000, 0x00, {Left}, 0xFFF0, 0x0F},
    {"right inside", 20, 0x1000, 0x0F, {Right}, 0x1000, 0x10},
    {"right on the last cell", 20, 0x1000, 0x13F, {Right}, 0x1010, 0x130},
    {"pgup inside keeps the column", 20, 0x1000, 0x57, {PgUp}, 0x1000, 0x07},
    {"pgup on row 0", 20, 0x1000, 0x07, {PgUp}, 0x0EC0, 0x07},
    {"pgdn inside keeps the column", 20, 0x1000, 0x57, {PgDn}, 0x1000, 0x137},
    {"pgdn on the last row from FF00", 20, 0xFF00, 0x130, {PgDn}, 0x0040, 0x130},
    {"ctrl up", 20, 0x0000, 0x33, {CtrlUp}, 0xFFF0, 0x33},
    {"ctrl down", 20, 0xFFF0, 0x33, {CtrlDown}, 0x0000, 0x33},
    {"ctrl pgup", 20, 0x0010, 0x33, {CtrlPgUp}, 0xF010, 0x33},
    {"ctrl pgdn", 20, 0xF010, 0x33, {CtrlPgDn}, 0x0010, 0x33},
    {"ctrl home", 20, 0x1230, 0x33, {CtrlHome}, 0x0000, 0x00},
    {"ctrl end", 20, 0x1230, 0x33, {CtrlEnd}, 0xFEC0, 0x130},
    // Ctrl+End, Right along the row, Right on FFFF scrolls: last row 0000.
    {"ctrl end then right to FFFF", 20, 0x0000, 0x00, {CtrlEnd, Right, Right, Right, Right, Right, Right, Right,
                                                       Right, Right, Right, Right, Right, Right, Right, Right},
     0xFEC0, 0x13F},
    {"right on FFFF wraps to 0000", 20, 0xFEC0, 0x13F, {Right}, 0xFED0, 0x130},
    // One row: every vertical move is at both edges.
    {"1 row: up scrolls", 1, 0x1000, 0x03, {Up}, 0x0FF0, 0x03},
    {"1 row: down scrolls", 1, 0x1000, 0x03, {Down}, 0x1010, 0x03},
    {"1 row: right on the last cell", 1, 0x1000, 0x0F, {Right}, 0x1010, 0x00},
    {"1 row: pgdn", 1, 0x1000, 0x03, {PgDn}, 0x1010, 0x03},
    {"1 row: pgup", 1, 0x1000, 0x03, {PgUp}, 0x0FF0, 0x03},
    {"1 row: ctrl end", 1, 0x1000, 0x03, {CtrlEnd}, 0xFFF0, 0x00},
    // No rows: the cursor stays on one named byte, as in a view of one row.
    {"0 rows: down", 0, 0x1000, 0x03, {Down}, 0x1010, 0x03},
    {"0 rows: right", 0, 0x1000, 0x0F, {Right}, 0x1010, 0x00},
    {"0 rows: pgdn", 0, 0x1000, 0x03, {PgDn}, 0x1010, 0x03},
    {"0 rows: ctrl end", 0, 0x1000, 0x03, {CtrlEnd}, 0xFFF0, 0x00},
    // 300 rows: more than 256, the cursor cell still fits 16 bits.
    {"300 rows: ctrl end", 300, 0x0000, 0x00, {CtrlEnd}, 0xED40, 0x12B0},
    {"300 rows: pgdn twice", 300, 0x0000, 0x05, {PgDn, PgDn}, 0x12C0, 0x12B5},
    {"300 rows: right on the last cell", 300, 0x0000, 0x12BF, {Right}, 0x0010, 0x12B0},
};

class MemoryCursorKeys : public ::testing::TestWithParam<Case> {};

TEST_P(MemoryCursorKeys, MovesTopAndCursor) {
    const Case& c = GetParam();
    MemoryCursor cursor;
    cursor.SetRows(c.rows);
    cursor.m_topAddress = c.top;
    cursor.m_cursor = c.cursor;
    for (Key key : c.keys) Press(cursor, key);
    EXPECT_EQ(cursor.m_topAddress, c.wantTop);
    EXPECT_EQ(cursor.m_cursor, c.wantCursor);
    EXPECT_EQ(cursor.m_topAddress % 16, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryCursorKeys, ::testing::ValuesIn(kCases),
                         CaseName<::testing::TestParamInfo<Case>>);

TEST(MemoryCursor, CursorAddressWrapsAndRowsContinueAtZero) {
    MemoryCursor cursor;
    cursor.SetRows(20);
    cursor.GoBottom();
    EXPECT_EQ(cursor.RowAddress(0), 0xFEC0);
    EXPECT_EQ(cursor.RowAddress(19), 0xFFF0);
    EXPECT_EQ(cursor.CursorAddress(), 0xFFF0);
    cursor.ScrollDown();
    EXPECT_EQ(cursor.RowAddress(19), 0x0000);
    EXPECT_EQ(cursor.CursorAddress(), 0x0000);
}

TEST(MemoryCursor, ResizeKeepsTheColumnOnTheNewLastRow) {
    MemoryCursor cursor;
    cursor.SetRows(20);
    cursor.m_cursor = 16 * 15 + 9;
    cursor.Resize(10);
    EXPECT_EQ(cursor.m_cursor, 16 * 9 + 9);
    // A view with no rows left keeps the cursor where it was.
    cursor.Resize(0);
    EXPECT_EQ(cursor.m_cursor, 16 * 9 + 9);
    cursor.Resize(20);
    EXPECT_EQ(cursor.m_cursor, 16 * 9 + 9);
}

TEST(MemoryCursor, ScrollBarCountsRowsAndThumbSetsTheTop) {
    MemoryCursor cursor;
    cursor.SetRows(20);
    EXPECT_EQ(MemoryCursor::ScrollMaximum(20), 4076);
    cursor.ThumbTo(0);
    EXPECT_EQ(cursor.m_topAddress, 0x0000);
    cursor.ThumbTo(0x100);
    EXPECT_EQ(cursor.m_topAddress, 0x1000);
    EXPECT_EQ(cursor.ScrollPosition(), 0x100);
    EXPECT_EQ(MemoryCursor::ScrollMaximum(5000), 0);
}

}  // namespace
