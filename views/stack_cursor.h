// Where a stack view stands: its offset from the top of memory (row i shows the
// word at 0xFFFF - 2i - offset) and its cursor row, with the twelve navigation
// moves. The offset's parity is the word alignment: odd shows even addresses.
// Standard library only.
#pragma once

#include <cstdint>

class StackCursor {
public:
    // Rows that fit in the view. With none, the moves act as on a view of one
    // row, so the cursor always names a word.
    void SetRows(int rows) { m_rows = rows; }
    // A resize: the cursor moves up to the last row when its row no longer fits.
    void Resize(int rows);

    uint16_t RowAddress(int row) const { return static_cast<uint16_t>(0xFFFF - 2 * row - m_topOffset); }
    uint16_t CursorAddress() const { return RowAddress(m_cursorRow); }
    // The scroll bar counts words, the alignment bit aside; its range for a
    // view of `rows`.
    static int ScrollMaximum(int rows) { return rows < 32768 ? 32768 - rows : 0; }
    int ScrollPosition() const { return m_topOffset / 2; }
    // The dragged thumb's position, already held within the bar's range; the
    // alignment survives the drag.
    void ThumbTo(int position) { m_topOffset = static_cast<uint16_t>(2 * position + (m_topOffset & 1)); }
    // Row 0 on the word at sp, in sp's alignment; the cursor row stays.
    void FollowStackPointer(uint16_t sp) { m_topOffset = static_cast<uint16_t>(~sp); }

    void CursorUp();
    void CursorDown();
    void CursorLeft() { Move(-1); }
    void CursorRight() { Move(1); }
    void PageUp();
    void PageDown();
    void ScrollUp() { Move(-2); }
    void ScrollDown() { Move(2); }
    void BlockUp() { Move(-4096); }
    void BlockDown() { Move(4096); }
    void GoTop();
    void GoBottom();

    uint16_t m_cursorRow = 0;
    uint16_t m_topOffset = 1;  // first row 0xFFFE

private:
    int NavRows() const { return m_rows > 0 ? (m_rows < 32768 ? m_rows : 32768) : 1; }
    int LastRow() const { return NavRows() - 1; }
    void Move(int bytes) { m_topOffset = static_cast<uint16_t>(m_topOffset + bytes); }

    int m_rows = 0;
};
