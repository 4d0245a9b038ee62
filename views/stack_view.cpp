/*
 * Shows memory as 16-bit words from the position kept in a StackCursor. Moved() follows each
 * change of position and each update. An update can put row 0 on SP, but only while the document
 * asks the views to follow and a step result of 1 is seen under the machine lock. A digit key runs
 * the value prompt, then writes the word under a second lock that may fail. Draw reads every row's
 * text under the machine lock and paints only after releasing it.
 */
#include "views/stack_view.h"

#include <QPointer>

#include <string>
#include <vector>

#include "shell/document.h"
#include "views/value_entry.h"

CStackView::CStackView(COrvelDoc& doc, QWidget* parent) : CPositionedView(doc, parent) {
    setObjectName(QStringLiteral("CStackView"));
    // Each of the sixteen digit commands calls EditWord with its own character, copied into the
    // lambda by value.
    for (const auto& [id, digit] : kDigitCommands) MapCommand(id, [this, digit = digit] { EditWord(digit); });
}

void CStackView::SetPosition(uint16_t topOffset, uint16_t cursorRow) {
    m_position.m_topOffset = topOffset;
    m_position.m_cursorRow = cursorRow;
    Moved();
}

void CStackView::OnUpdate(DocumentView*) {
    if (m_pDoc->m_bFollowPc.load() == 1) {
        MachineLock lock = m_pDoc->LockMachineForPicture();
        // FollowStackPointer stores ~sp, so row 0 shows 0xFFFF - ~sp, which is sp itself (sp
        // 0x1234: offset 0xEDCB, row 0 at 0x1234) in sp's alignment.
        if (lock && m_pDoc->m_stepResult == 1) m_position.FollowStackPointer(lock.Machine().m_SP);
    }
    Moved();
}

void CStackView::EditWord(char digit) {
    QPointer<CStackView> self(this);
    uint32_t value = 0;
    // The modal prompt runs an event loop that can destroy this view, so the QPointer is checked
    // before any member is touched.
    if (!AskValue(digit, 65536, &value) || !self) return;
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        const uint16_t address = m_position.CursorAddress();
        CMemory& memory = lock.Machine().m_memory;
        memory.PokeByte(address, static_cast<uint8_t>(value));
        // Low byte first; at 0xFFFF the high byte wraps to 0x0000 through the uint16_t cast
        // (0x1234: 0x34 at 0xFFFF, 0x12 at 0x0000).
        memory.PokeByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }
    // Reached only after the inner scope has released the lock.
    m_pDoc->UpdateAllViews();
}

void CStackView::Draw(CTextPainter& painter) {
    const int rows = m_nRows;
    std::vector<std::string> lines(static_cast<size_t>(rows));
    uint16_t sp = 0;
    {
        MachineLock lock = m_pDoc->LockMachineForPicture();  // held already by the paint
        if (!lock) return;
        const CMachine& machine = lock.Machine();
        sp = machine.m_SP;
        for (int i = 0; i < rows; ++i) lines[static_cast<size_t>(i)] = machine.GetStackLine(m_position.RowAddress(i));
    }
    const ColorScheme& colors = m_pDoc->m_colors;
    for (int i = 0; i < rows; ++i) {
        const bool cursor = i == m_position.m_cursorRow;
        const ColorRef back = cursor ? m_crCursorBack : colors.crBackground;
        ColorRef fore = cursor ? m_crCursorText : colors.crText;
        // SP's word keeps the row's background; with the other alignment no row matches.
        if (m_position.RowAddress(i) == sp) fore = colors.crHighlight;
        painter.TextOut(kTextLeft, RowY(i), lines[static_cast<size_t>(i)], back, fore);
    }
}
