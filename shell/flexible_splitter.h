// CFlexibleSplitter: one column of a machine window, three rows whose heights
// are whole text rows (n * 15 + 3 pixels); the last row takes what is left.
#pragma once

#include <QSplitter>

#include <cstdint>

// kLineHeight: the machine views' text rows, which the panes snap to.
#include "views/text_grid.h"
// The width of the bars between panes, in both splitters.
inline constexpr int kSplitterBar = 4;

// The height in pixels of a pane of n text rows.
constexpr int RowsToPixels(int rows) { return rows * kLineHeight + 3; }

class CFlexibleSplitter : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kRows = 3;

    explicit CFlexibleSplitter(QWidget* parent = nullptr);

    // Cuts each row down to whole text rows (a row under 15 pixels becomes 3)
    // and records the counts in m_rowLines; the last row takes the rest.
    void SnapRows();
    // The heights the first rows take whenever the splitter is laid out, in
    // text rows; the last row gets the rest.
    void SetRowLines(int row0, int row1);
    // The user let go of the bar under row `rowAbove`: that row snaps to whole
    // text rows, the rows below it keep their heights as far as they fit.
    void EndBarDrag(int rowAbove);

    uint8_t m_rowLines[kRows] = {};  // counts as the layout file stores them: at most 255

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rows 0 and 1 at their ideal heights as far as they fit, row 2 the rest.
    void ApplyIdealHeights();

    int m_idealHeight[kRows - 1] = {};
};
