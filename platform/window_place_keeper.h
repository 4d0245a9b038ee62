// Keeps a hidden top-level window's place: the frame's top-left corner when it
// was hidden is where it shows again. Without it a dialog is centred anew at
// every show, and a window manager's frame can shift a client-area position.
// Header-only, so that the device plug-ins can use it too.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>

class WindowPlaceKeeper : public QObject {
public:
    // Watches `window`; the keeper is its child and goes with it.
    explicit WindowPlaceKeeper(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Spontaneous hides and shows come from minimising; the place stays.
        if (watched == m_window && !event->spontaneous()) {
            if (event->type() == QEvent::Hide) {
                m_place = m_window->pos();  // a top-level's pos() is its frame's
                m_kept = true;
            } else if (event->type() == QEvent::Show && m_kept) {
                // Before the window is mapped: a move now also keeps a dialog
                // from being centred again.
                m_window->move(m_place);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QPoint m_place;
    bool m_kept = false;
};
