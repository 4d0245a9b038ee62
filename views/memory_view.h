// CMemoryView: 64 KiB as rows of 16 bytes (address, hexadecimal pairs,
// characters) with a cursor on one byte; a digit key overwrites the byte under
// the cursor through the value-entry prompt. Two of them sit in the left
// column of every machine window, each with its own position.
#pragma once

#include <cstdint>

#include "views/memory_cursor.h"
#include "views/positioned_view.h"

class CMemoryView : public CPositionedView<MemoryCursor> {
    Q_OBJECT
public:
    CMemoryView(COrvelDoc& doc, QWidget* parent);

    // The digit key's edit: prompts with `digit` typed and stores the byte at
    // the cursor (ROM too), then updates every view of the document.
    void EditByte(char digit);

    // Tests place the view directly.
    void SetPosition(uint16_t topAddress, uint16_t cursor);

protected:
    void Draw(CTextPainter& painter) override;
};
