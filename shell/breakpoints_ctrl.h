// The breakpoint list's own list class: a report-style list with no state or
// behaviour of its own, filled by COrvelDoc::RefreshBreakpointList.
#pragma once

#include <QTreeWidget>

class CBreakPointsCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CBreakPointsCtrl(QWidget* parent = nullptr);
};
