#include "views/stack_cursor.h"

void StackCursor::Resize(int rows) {
    m_rows = rows;
    if (rows > 0 && m_cursorRow > LastRow()) m_cursorRow = static_cast<uint16_t>(LastRow());
}

// The edge tests use >=: a cursor left below the rows by a view that shrank
// while it had no rows still meets the edge.
void StackCursor::CursorUp() {
    if (m_cursorRow > 0) --m_cursorRow;
    else Move(-2);
}

void StackCursor::CursorDown() {
    if (m_cursorRow < LastRow()) ++m_cursorRow;
    else Move(2);
}

void StackCursor::PageUp() {
    if (m_cursorRow > 0) m_cursorRow = 0;
    else Move(-2 * NavRows());
}

void StackCursor::PageDown() {
    if (m_cursorRow < LastRow()) m_cursorRow = static_cast<uint16_t>(LastRow());
    else Move(2 * NavRows());
}

void StackCursor::GoTop() {
    m_topOffset = static_cast<uint16_t>(m_topOffset & 1);
    m_cursorRow = 0;
}

void StackCursor::GoBottom() {
    m_cursorRow = static_cast<uint16_t>(LastRow());
    m_topOffset = static_cast<uint16_t>((m_topOffset & 1) - 2 * NavRows());
}
