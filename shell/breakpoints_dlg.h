// The document's modeless "BreakPoints" dialog: a list of its breakpoints with
// their states and hit counts. Display only; Enter, Esc and the close box hide it.
#pragma once

#include <QDialog>

#include "shell/breakpoints_ctrl.h"

class CBreakPointsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBreakPointsDlg(QWidget* parent = nullptr);

    CBreakPointsCtrl* m_list;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
};
