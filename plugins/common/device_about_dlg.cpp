#include "common/device_about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "common/dialog_units.h"

CDeviceAboutDlg::CDeviceAboutDlg(const DeviceAboutInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName("aboutDialog");
    setWindowTitle(info.caption);
    setFont(DialogFont(font()));
    setFixedSize(DluX(info.width), DluY(info.height));

    auto* picture = new QLabel(this);
    picture->setPixmap(info.picture);
    picture->setGeometry(DluX(7), DluY(7), 48, 48);

    const int textWidth = info.width - 40 - (info.withCancel ? 64 : 7);
    auto* version = new QLabel(info.version, this);
    version->setGeometry(DluRect(40, 10, textWidth, 8));
    auto* notice = new QLabel(info.notice, this);
    notice->setGeometry(DluRect(40, 24, textWidth, 8));

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (info.withCancel) {
        ok->setGeometry(DluRect(info.width - 57, 7, 50, 14));
        auto* cancel = new QPushButton("Cancel", this);
        cancel->setGeometry(DluRect(info.width - 57, 24, 50, 14));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        ok->setGeometry(DluRect((info.width - 50) / 2, info.height - 21, 50, 14));
    }
}
