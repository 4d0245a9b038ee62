// The skeleton's window: a hidden tool window without parent, with the
// "About" context menu, hidden again by Enter, Esc and its close box.
#pragma once

#include <QDialog>
#include <QString>

#include "common/device_about_dlg.h"

class QMenu;

class CDeviceWindow : public QDialog {
    Q_OBJECT
public:
    CDeviceWindow(const QString& caption, const DeviceAboutInfo& about);

    // The context menu; its one command is "About".
    QMenu* m_pMenu = nullptr;

public slots:
    void OnAbout();

protected:
    // Enter: a focused push button is pressed; anywhere else it is OK. Never
    // the press of a button the user did not focus.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // OK: take what the fields hold, then hide.
    virtual void OnOK() { accept(); }

private:
    DeviceAboutInfo m_about;
};
