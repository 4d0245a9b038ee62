#include "shell/wait_dlg.h"

#include <QFrame>
#include <QLabel>

#include "platform/dialog_units.h"
#include "shell/resource_ids.h"

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("IDD_WAIT"));
    setProperty("controlId", IDD_WAIT);
    setFixedSize(DialogUnitsToPixelsX(85), DialogUnitsToPixelsY(22));

    // The thin border that a frameless window lacks.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(0, 0, width(), height());

    auto* text = new QLabel(QStringLiteral("Please Wait..."), this);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(DialogRect(17, 7, 50, 13));
    show();
}
