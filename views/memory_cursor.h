// Where a memory view stands: the address of its first row and its cursor cell
// (row * 16 + column), with the twelve navigation moves. Standard library only,
// so the arithmetic is tested without a window.
#pragma once

#include <cstdint>

class MemoryCursor {
public:
    // The most rows the cursor can use: the whole address space, so that
    // row * 16 + column never leaves 16 bits.
    static constexpr int kMaxRows = 4096;

    // Rows that fit in the view. With none, the moves act as on a view of one
    // row, so the cursor always names a byte.
    void SetRows(int rows) { m_rows = rows; }
    // A resize: the cursor keeps its column and moves up to the last row when
    // its row no longer fits.
    void Resize(int rows);

    uint16_t RowAddress(int row) const { return static_cast<uint16_t>(m_topAddress + 16 * row); }
    uint16_t CursorAddress() const { return static_cast<uint16_t>(m_topAddress + m_cursor); }
    int CursorRow() const { return m_cursor / 16; }
    int CursorColumn() const { return m_cursor % 16; }
    // The scroll bar counts rows of 16 bytes; its range for a view of `rows`.
    static int ScrollMaximum(int rows) { return rows < 4096 ? 4096 - rows : 0; }
    int ScrollPosition() const { return m_topAddress / 16; }
    // The dragged thumb's position, already held within the bar's range.
    void ThumbTo(int position) { m_topAddress = static_cast<uint16_t>(16 * position); }

    void CursorUp();
    void CursorDown();
    void CursorLeft();
    void CursorRight();
    void PageUp();
    void PageDown();
    void ScrollUp() { Move(-16); }
    void ScrollDown() { Move(16); }
    void BlockUp() { Move(-4096); }
    void BlockDown() { Move(4096); }
    void GoTop();
    void GoBottom();

    uint16_t m_topAddress = 0;  // a multiple of 16
    uint16_t m_cursor = 0;

private:
    int NavRows() const;
    int LastRow() const { return NavRows() - 1; }
    void Move(int bytes) { m_topAddress = static_cast<uint16_t>(m_topAddress + bytes); }

    int m_rows = 0;
};
