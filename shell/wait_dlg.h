// The small captionless "Please Wait..." window shown while the ROM image goes
// to the parallel port. It shows as soon as it is made.
#pragma once

#include <QDialog>

class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent = nullptr);
};
