// CMemoryView: 64 KiB as rows of 16 bytes (address, hexadecimal pairs,
// characters) with a cursor on one byte; a digit key overwrites the byte under
// the cursor through the value-entry prompt. Two of them sit in the left
// column of every machine window, each with its own position.
#pragma once

#include <QString>

#include <cstdint>

#include "views/machine_view.h"
#include "views/memory_cursor.h"

class CMemoryView : public CMachineView {
    Q_OBJECT
public:
    CMemoryView(COrvelDoc& doc, QWidget* parent);

    void OnCursorUp() override;
    void OnCursorDown() override;
    void OnCursorLeft() override;
    void OnCursorRight() override;
    void OnPageUp() override;
    void OnPageDown() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnBlockUp() override;
    void OnBlockDown() override;
    void OnGoTop() override;
    void OnGoBottom() override;

    // The digit key's edit: prompts with `digit` typed and stores the byte at
    // the cursor (ROM too), then updates every view of the document.
    void EditByte(char digit);

    const MemoryCursor& Position() const { return m_position; }
    // Tests place the view directly.
    void SetPosition(uint16_t topAddress, uint16_t cursor);

protected:
    void Draw(CTextPainter& painter) override;
    int ScrollMaximum() const override { return MemoryCursor::ScrollMaximum(m_nRows); }
    void OnThumbTrack(int position) override;
    void OnRowsChanged() override;

private:
    // After every move: the bar follows the first row, and a paint is due.
    void Moved();

    MemoryCursor m_position;  // m_topAddress and m_cursor
};
