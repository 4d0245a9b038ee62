#include "shell/wait_dlg.h"

#include <QFrame>
#include <QLabel>

#include "platform/dialog_units.h"
#include "shell/resource_ids.h"

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("IDD_WAIT"));
    setProperty("controlId", IDD_WAIT);
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixelsX(85), DialogUnitsToPixelsY(22));

    // The thin border that a frameless window lacks.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(0, 0, width(), height());

    auto* text = new QLabel(QStringLiteral("Please Wait..."), this);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Where the desktop's font is wider than the layout's, the text grows
    // rather than being cut.
    QRect place = DialogRect(17, 7, 50, 13);
    place.setWidth(qMin(qMax(place.width(), text->sizeHint().width()), width() - place.x()));
    text->setGeometry(place);
    show();
}
