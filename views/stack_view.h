// CStackView: memory as a column of 16-bit words, addresses falling from the
// top of memory as the rows go down, the word at SP highlighted, a cursor on
// one word; a digit key overwrites that word through the value-entry prompt.
// After a traced LXI SP, the update that follows brings SP to the first row.
// Two of them sit in the right column of every machine window.
#pragma once

#include <cstdint>

#include "views/positioned_view.h"
#include "views/stack_cursor.h"

class CStackView : public CPositionedView<StackCursor> {
    Q_OBJECT
public:
    CStackView(COrvelDoc& doc, QWidget* parent);

    // Follows SP when the document asks the views to follow and the last
    // traced instruction was LXI SP; then a redraw.
    void OnUpdate(DocumentView* sender) override;

    // The digit key's edit: prompts with `digit` typed and stores the word at
    // the cursor row, low byte first (ROM too), then updates every view.
    void EditWord(char digit);

    // Tests place the view directly.
    void SetPosition(uint16_t topOffset, uint16_t cursorRow);

protected:
    void Draw(CTextPainter& painter) override;
    int ClosingBlankLength() const override { return 15; }
};
