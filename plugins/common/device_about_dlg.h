// The plug-in's About box: a picture, the version line, the maker's notice.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

struct DeviceAboutInfo {
    QString caption;     // "About Vartine"
    QString version;     // "Basic I/O v1.00b"
    QString notice;      // the maker's line
    QPixmap picture;     // 48 x 48
    int width = 227;     // dialog units
    int height = 47;
    bool withCancel = true;  // OK and Cancel at the right, else one OK centred below
};

class CDeviceAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The parent is the plug-in's window, so keys typed here stay the
    // plug-in's (see CDeviceApp::DialogMessage).
    CDeviceAboutDlg(const DeviceAboutInfo& info, QWidget* parent);
};
