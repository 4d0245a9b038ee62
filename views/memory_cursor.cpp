/*
 * Tracks a memory view's first row address and its cursor cell: each move shifts the cursor within
 * the rows when it can, and otherwise moves m_topAddress, which wraps around the 16-bit space
 * through the uint16_t cast.
 */
#include "views/memory_cursor.h"

#include <algorithm>

// Zero or fewer rows count as one, and more than 4096 count as 4096.
int MemoryCursor::NavRows() const { return std::clamp(m_rows, 1, kMaxRows); }

void MemoryCursor::Resize(int rows) {
    m_rows = rows;
    // From 10 rows to 4 with the cursor at cell 0x75 (row 7, column 5), the cursor becomes 16 * 3
    // + 5 = 53.
    if (rows > 0 && CursorRow() > LastRow())
        m_cursor = static_cast<uint16_t>(16 * LastRow() + CursorColumn());
}

// The edge tests use >= and <=: a cursor left below the rows by a view that
// shrank while it had no rows still meets an edge.
void MemoryCursor::CursorUp() {
    if (CursorRow() > 0) m_cursor = static_cast<uint16_t>(m_cursor - 16);
    else Move(-16);
}

void MemoryCursor::CursorDown() {
    if (CursorRow() < LastRow()) m_cursor = static_cast<uint16_t>(m_cursor + 16);
    else Move(16);
}

void MemoryCursor::CursorLeft() {
    if (m_cursor > 0) {
        m_cursor = static_cast<uint16_t>(m_cursor - 1);
    } else {
        // At cell 0 the view scrolls up one row, and cell 15 is then the byte just before the old
        // first byte.
        Move(-16);
        m_cursor = 15;
    }
}

void MemoryCursor::CursorRight() {
    if (m_cursor < 16 * NavRows() - 1) {
        m_cursor = static_cast<uint16_t>(m_cursor + 1);
    } else {
        Move(16);
        m_cursor = static_cast<uint16_t>(16 * LastRow());
    }
}

void MemoryCursor::PageUp() {
    if (CursorRow() > 0) m_cursor = static_cast<uint16_t>(CursorColumn());
    else Move(-16 * NavRows());
}

void MemoryCursor::PageDown() {
    if (CursorRow() < LastRow()) m_cursor = static_cast<uint16_t>(16 * LastRow() + CursorColumn());
    else Move(16 * NavRows());
}

void MemoryCursor::GoTop() {
    m_topAddress = 0;
    m_cursor = 0;
}

void MemoryCursor::GoBottom() {
    // With 4 rows the top becomes 65472 (0xFFC0) and the cursor cell 48, the byte at 0xFFF0.
    m_topAddress = static_cast<uint16_t>(65536 - 16 * NavRows());
    m_cursor = static_cast<uint16_t>(16 * LastRow());
}
