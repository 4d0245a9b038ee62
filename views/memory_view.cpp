/*
 * Shows memory as text lines from the machine, with the cursor's byte drawn again in the cursor
 * colours, and edits the byte under the cursor from a digit key. Each digit command is mapped to
 * EditByte. Every change of position goes through Moved, so the scroll bar and the paint follow.
 */
#include "views/memory_view.h"

#include <QPointer>

#include <string>
#include <string_view>
#include <vector>

#include "shell/document.h"
#include "views/value_entry.h"

CMemoryView::CMemoryView(COrvelDoc& doc, QWidget* parent) : CPositionedView(doc, parent) {
    setObjectName(QStringLiteral("CMemoryView"));
    for (const auto& [id, digit] : kDigitCommands) MapCommand(id, [this, digit = digit] { EditByte(digit); });
}

void CMemoryView::SetPosition(uint16_t topAddress, uint16_t cursor) {
    // The mask keeps the top a multiple of 16, so 0x1234 becomes 0x1230; the cursor is stored as
    // given.
    m_position.m_topAddress = static_cast<uint16_t>(topAddress & 0xFFF0);
    m_position.m_cursor = cursor;
    Moved();
}

void CMemoryView::EditByte(char digit) {
    // If the view is destroyed before AskValue returns, self turns null and no byte is written.
    QPointer<CMemoryView> self(this);
    uint32_t value = 0;
    if (!AskValue(digit, 256, &value) || !self) return;
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        // When the machine does not answer, the byte is left unchanged and no views are updated.
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        lock.Machine().m_memory.PokeByte(m_position.CursorAddress(), static_cast<uint8_t>(value));
    }
    // The lock's block has ended by this point, so the machine is free again before the views are
    // told.
    m_pDoc->UpdateAllViews();
}

void CMemoryView::Draw(CTextPainter& painter) {
    const int rows = m_nRows;
    const int cursorRow = m_position.CursorRow();
    const int column = m_position.CursorColumn();
    // The lines are copied under the lock and then painted after it is released.
    std::vector<std::string> lines(static_cast<size_t>(rows));
    {
        MachineLock lock = m_pDoc->LockMachineForPicture();  // held already by the paint
        if (!lock) return;
        const CMachine& machine = lock.Machine();
        for (int r = 0; r < rows; ++r) lines[static_cast<size_t>(r)] = machine.GetMemoryLine(m_position.RowAddress(r));
    }
    const ColorScheme& colors = m_pDoc->m_colors;
    for (int r = 0; r < rows; ++r) {
        const std::string_view line = lines[static_cast<size_t>(r)];
        painter.TextOut(kTextLeft, RowY(r), line, colors.crBackground, colors.crText);
        if (r != cursorRow) continue;
        // The byte's pair (from column 5) and its character (from column 38),
        // again in the cursor's colours.
        const int pair = 5 + 2 * column;
        // For column 3, the pair starts at column 11 and the character is at column 41.
        const int character = 38 + column;
        painter.TextAt(pair, r, line.substr(static_cast<size_t>(pair), 2), m_crCursorBack, m_crCursorText);
        painter.TextAt(character, r, line.substr(static_cast<size_t>(character), 1), m_crCursorBack, m_crCursorText);
    }
}
