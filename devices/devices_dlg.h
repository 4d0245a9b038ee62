// The "Devices" tool window: the list of plug-in files filling its client
// area. Enter, Esc and the close box hide it; the main frame shows it again.
#pragma once

#include <QDialog>

class CMyListCtrl;

class CDevicesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDevicesDlg(QWidget* parent = nullptr);

    CMyListCtrl* m_list = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
