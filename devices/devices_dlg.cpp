#include "devices/devices_dlg.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "devices/my_list_ctrl.h"
#include "platform/dialog_units.h"

CDevicesDlg::CDevicesDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("devicesDialog");
    setWindowTitle("Devices");
    setFont(DialogFont());
    // Sized in dialog units after the dialog font is set, so the size follows that font.
    resize(DialogUnitsToPixelsX(225), DialogUnitsToPixelsY(75));
    m_list = new CMyListCtrl(this);
    // The list follows every size change of the client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
}

void CDevicesDlg::keyPressEvent(QKeyEvent* event) {
    // Both Return keys end in accept; every other key, Esc included, gets QDialog's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();  // hides the window
        return;
    }
    QDialog::keyPressEvent(event);
}
