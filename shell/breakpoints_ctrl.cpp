#include "shell/breakpoints_ctrl.h"

CBreakPointsCtrl::CBreakPointsCtrl(QWidget* parent) : QTreeWidget(parent) {
    // Report view: a flat list, one row selected at a time, nothing editable,
    // rows kept in the order they were inserted.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
}
