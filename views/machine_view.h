// CMachineView: what the four machine views share. A QWidget that is a view
// of its COrvelDoc (DocumentView), one pane of a machine window (CMachinePane)
// and the first stop of the command route while its pane is active
// (CommandTarget).
//
// For a subclass (CCpuView, CRegistersView, CMemoryView, CStackView):
// - Construct with (doc, parent, kind): a scrolling view (CPU, memory, stack)
//   gets the private 14-pixel QScrollBar at its right edge, the cursor colour
//   pair, the wheel and the twelve navigation commands; a fixed view
//   (registers) gets none of these. The constructor stores the palette's
//   window colour into the document's crBackground.
// - Implement Draw(CTextPainter&): the whole picture from the live state,
//   reading the machine under m_pDoc->LockMachineForPicture(), which the
//   paint already holds. Draw with painter.TextOut/TextAt/Line only. The rows
//   being painted have been filled with crBackground and the painter clips to
//   them; a scrolling view's closing blank line
//   (ClosingBlankLength() blanks at row m_nRows) is drawn after Draw returns.
// - Keys, updates and resizes change the state at once and then call
//   Redraw(), which schedules a paint; a paint draws, it decides nothing.
//   Set the bar's position with SetScrollPos (signals blocked, so the view's
//   own setting never re-enters OnScrollAction).
// - Override the navigation hooks (OnCursorUp ... OnGoBottom), ScrollMaximum
//   (the bar's range maximum for m_nRows), OnThumbTrack (dragged position to
//   the first position), OnRowsChanged (after m_nRows changed: clamp the
//   cursor), OnActivateView (call the base first, it switches the pair) and
//   OnUpdate (default: Redraw).
// - Tests: SetTextRecorder records every drawing; RowsForHeight, RowY and
//   ColumnX come from text_grid.h.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <string>

#include "platform/command_target.h"
#include "platform/document_base.h"
#include "shell/color_scheme.h"
#include "shell/machine_pane.h"
#include "views/text_painter.h"

class COrvelDoc;
class QScrollBar;

inline constexpr int kScrollBarWidth = 14;

class CMachineView : public QWidget, public DocumentView, public CMachinePane, public CommandTarget {
    Q_OBJECT
public:
    enum class Kind { Scrolling, Fixed };

    CMachineView(COrvelDoc& doc, QWidget* parent, Kind kind);
    ~CMachineView() override;

    // CMachinePane.
    QWidget* PaneWidget() override { return this; }
    CommandTarget* PaneCommands() override { return this; }
    // Scrolling views: the active or inactive cursor pair, then a redraw.
    void OnActivateView(bool active) override;

    // DocumentView: by default a redraw.
    void OnUpdate(DocumentView* sender) override;
    QWidget* ViewWidget() override { return this; }

    COrvelDoc* GetDocument() const { return m_pDoc; }
    int RowCount() const { return m_nRows; }
    bool IsScrolling() const { return m_kind == Kind::Scrolling; }
    bool IsActiveView() const { return m_bActive; }
    ColorRef CursorBack() const { return m_crCursorBack; }
    ColorRef CursorText() const { return m_crCursorText; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }

    // Every following drawing is also recorded there (null stops recording).
    void SetTextRecorder(CTextRecorder* recorder) { m_recorder = recorder; }
    // Draws the picture now into `frame` (resized to the view) without the
    // widget's paint; for benchmarks and tests.
    void DrawFrame(QImage& frame);

    // The navigation commands, public so tests and the wheel can call them.
    virtual void OnCursorUp() {}
    virtual void OnCursorDown() {}
    virtual void OnCursorLeft() {}
    virtual void OnCursorRight() {}
    virtual void OnPageUp() {}
    virtual void OnPageDown() {}
    virtual void OnScrollUp() {}
    virtual void OnScrollDown() {}
    virtual void OnBlockUp() {}
    virtual void OnBlockDown() {}
    virtual void OnGoTop() {}
    virtual void OnGoBottom() {}

protected:
    virtual void Draw(CTextPainter& painter) = 0;
    // Blanks in the closing line of a scrolling view (CPU and memory 54, stack 15).
    virtual int ClosingBlankLength() const { return 54; }
    // Range maximum of the private bar for the current m_nRows.
    virtual int ScrollMaximum() const { return 0; }
    // The thumb was dragged to `position` (already held within the range).
    virtual void OnThumbTrack(int position) { (void)position; }
    // m_nRows has changed (a resize of the visible view, or its showing).
    virtual void OnRowsChanged() {}

    // Schedules a paint of the whole text from the live state. The scroll bar
    // is left out: it repaints itself when its position changes, and its
    // style's painting costs more than all the text.
    void Redraw();
    // The active or inactive cursor pair, without a redraw (the CPU view
    // starts active, the memory and stack views inactive).
    void UseCursorPair(bool active);
    void SetScrollPos(int position);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    COrvelDoc* m_pDoc;
    int m_nRows = 0;
    ColorRef m_crCursorBack = 0;
    ColorRef m_crCursorText = 0;

private:
    void ApplySize();
    void OnScrollAction(int action);
    // Draws the lines of `area` from the live state.
    void PaintInto(QImage& frame, const QRect& area);

    Kind m_kind;
    QScrollBar* m_scrollBar = nullptr;
    bool m_bActive = false;
    int m_wheelRemainder = 0;  // wheel angle not yet worth a notch
    CTextRecorder* m_recorder = nullptr;
    QImage m_frame;
    // A paint that could not reach the machine is made again from here.
    QTimer m_retryPaint;
};
