// The memory and stack views' common frame: a scrolling machine view whose
// first row and cursor live in a Qt-free position object (MemoryCursor,
// StackCursor) that does the twelve moves. After each move the bar follows
// the first row and a paint is due.
#pragma once

#include "views/machine_view.h"

template <class PositionT>
class CPositionedView : public CMachineView {
public:
    CPositionedView(COrvelDoc& doc, QWidget* parent) : CMachineView(doc, parent, Kind::Scrolling) {
        m_position.SetRows(m_nRows);
    }

    void OnCursorUp() override { Move(&PositionT::CursorUp); }
    void OnCursorDown() override { Move(&PositionT::CursorDown); }
    void OnCursorLeft() override { Move(&PositionT::CursorLeft); }
    void OnCursorRight() override { Move(&PositionT::CursorRight); }
    void OnPageUp() override { Move(&PositionT::PageUp); }
    void OnPageDown() override { Move(&PositionT::PageDown); }
    void OnScrollUp() override { Move(&PositionT::ScrollUp); }
    void OnScrollDown() override { Move(&PositionT::ScrollDown); }
    void OnBlockUp() override { Move(&PositionT::BlockUp); }
    void OnBlockDown() override { Move(&PositionT::BlockDown); }
    void OnGoTop() override { Move(&PositionT::GoTop); }
    void OnGoBottom() override { Move(&PositionT::GoBottom); }

    const PositionT& Position() const { return m_position; }

protected:
    int ScrollMaximum() const override { return PositionT::ScrollMaximum(m_nRows); }
    void OnThumbTrack(int position) override {
        m_position.ThumbTo(position);
        Moved();
    }
    void OnRowsChanged() override {
        m_position.Resize(m_nRows);
        Moved();
    }
    void Moved() {
        SetScrollPos(m_position.ScrollPosition());
        Redraw();
    }

    PositionT m_position;

private:
    void Move(void (PositionT::*move)()) {
        (m_position.*move)();
        Moved();
    }
};
