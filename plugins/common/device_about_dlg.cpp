/*
 * Lays out the About box in dialog units from a DeviceAboutInfo: the picture at the top-left
 * margin, the version and notice to its right, and either OK and Cancel stacked at the right or a
 * single OK centred below, with the height grown to fit it.
 */
#include "common/device_about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "common/dialog_units.h"

#include <algorithm>

namespace {
// Between the edges and what lies inside, in dialog units.
constexpr int kMargin = 7;
}  // namespace

CDeviceAboutDlg::CDeviceAboutDlg(const DeviceAboutInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName("aboutDialog");
    setWindowTitle(info.caption);
    setFont(DialogFont(font()));
    int height = info.height;

    auto* picture = new QLabel(this);
    picture->setPixmap(info.picture);
    // Position in dialog units, size in pixels, matching the 48 x 48 pixmap.
    picture->setGeometry(DluX(kMargin), DluY(kMargin), 48, 48);

    // The text stops short of the buttons: at the default width of 227 it is 123 units wide with
    // Cancel and 180 without.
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
        // Centred below the notice, the dialog's margin away from it and from
        // the bottom edge.
        const int top = std::max(info.height - 21, 24 + 8 + kMargin);
        ok->setGeometry(DluRect((info.width - 50) / 2, top, 50, 14));
        height = std::max(height, top + 14 + kMargin);
    }
    setFixedSize(DluX(info.width), DluY(height));
}
