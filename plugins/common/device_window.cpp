/*
 * Base window for a device's panel: a parentless tool dialog whose place is kept across hides,
 * with a right-click menu that offers About. Enter clicks the focused button or runs OnOK; every
 * other key goes to QDialog.
 */
#include "common/device_window.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "common/dialog_units.h"
#include "platform/window_place_keeper.h"

CDeviceWindow::CDeviceWindow(const QString& caption, const DeviceAboutInfo& about)
    : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_about(about) {
    setWindowTitle(caption);
    setFont(DialogFont(font()));
    new WindowPlaceKeeper(this);
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("contextMenu");
    QAction* about_action = m_pMenu->addAction("About");
    about_action->setObjectName("aboutAction");
    connect(about_action, &QAction::triggered, this, &CDeviceWindow::OnAbout);
}

void CDeviceWindow::OnAbout() {
    CDeviceAboutDlg about(m_about, this);
    about.exec();
}

void CDeviceWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter arrives with KeypadModifier, so both count as unmodified.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
            else OnOK();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);  // Esc: Cancel, which hides the window
}

void CDeviceWindow::contextMenuEvent(QContextMenuEvent* event) {
    // popup does not block; the About entry opens its box from this menu.
    m_pMenu->popup(event->globalPos());
    event->accept();
}
