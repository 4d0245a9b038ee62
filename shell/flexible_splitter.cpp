#include "shell/flexible_splitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

#include "shell/layout_file.h"

namespace {
// A bar that snaps its splitter's rows when the user lets go of it.
class FlexibleSplitterHandle : public QSplitterHandle {
public:
    FlexibleSplitterHandle(Qt::Orientation orientation, CFlexibleSplitter* parent)
        : QSplitterHandle(orientation, parent), m_splitter(parent) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) m_splitter->EndBarDrag(m_splitter->indexOf(this) - 1);
    }

private:
    CFlexibleSplitter* m_splitter;
};
}  // namespace

CFlexibleSplitter::CFlexibleSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setHandleWidth(kSplitterBar);
    setChildrenCollapsible(true);
}

QSplitterHandle* CFlexibleSplitter::createHandle() { return new FlexibleSplitterHandle(orientation(), this); }

void CFlexibleSplitter::SetRowLines(int row0, int row1) {
    m_idealHeight[0] = RowsToPixels(row0);
    m_idealHeight[1] = RowsToPixels(row1);
    // The counts stand for the rows until a snap measures them.
    m_rowLines[0] = LayoutFile::CountByte(row0);
    m_rowLines[1] = LayoutFile::CountByte(row1);
    ApplyIdealHeights();
}

void CFlexibleSplitter::SnapRows() {
    const QList<int> heights = sizes();
    for (int i = 0; i < kRows && i < heights.size(); ++i) {
        const int rows = heights[i] / kLineHeight;
        m_rowLines[i] = LayoutFile::CountByte(rows);
        if (i < kRows - 1) m_idealHeight[i] = RowsToPixels(rows);
    }
    ApplyIdealHeights();
}

void CFlexibleSplitter::EndBarDrag(int rowAbove) {
    // A bar sets the height of the row above it only: Qt moved the row below
    // too, so that row goes back to its own height and the last row takes the rest.
    const QList<int> heights = sizes();
    if (rowAbove >= 0 && rowAbove < kRows - 1 && rowAbove < heights.size())
        m_idealHeight[rowAbove] = RowsToPixels(heights[rowAbove] / kLineHeight);
    ApplyIdealHeights();
    SnapRows();
}

void CFlexibleSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    ApplyIdealHeights();
}

void CFlexibleSplitter::ApplyIdealHeights() {
    if (count() != kRows) return;
    int left = qMax(0, contentsRect().height() - (kRows - 1) * handleWidth());
    QList<int> heights;
    for (int i = 0; i < kRows - 1; ++i) {
        const int h = qMin(m_idealHeight[i], left);
        heights.append(h);
        left -= h;
    }
    heights.append(left);
    if (heights != sizes()) setSizes(heights);
}
