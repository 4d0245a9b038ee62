// Enter and Esc close a modeless dialog by hiding it, never by pressing one of
// its buttons.
#pragma once

#include <QKeyEvent>
#include <QWidget>

// True when the key was Enter or Esc and the dialog is now hidden.
inline bool HideOnEnterOrEscape(QWidget* dialog, const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        dialog->hide();
        return true;
    default:
        return false;
    }
}
