/*
 * A horizontal splitter whose divider width is the flexible splitter's kSplitterBar.
 */
#include "shell/solid_splitter.h"

#include "shell/flexible_splitter.h"

CSolidSplitter::CSolidSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setHandleWidth(kSplitterBar);
    setChildrenCollapsible(true);
}
