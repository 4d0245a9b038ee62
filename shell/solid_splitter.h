// CSolidSplitter: the machine window's two columns. Its divider is dragged like
// any splitter's; the widths it gives are neither snapped nor stored.
#pragma once

#include <QSplitter>

class CSolidSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CSolidSplitter(QWidget* parent = nullptr);
};
