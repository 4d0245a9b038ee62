// A tool window that a window manager keeps above its owner: the X
// transient-for hint, set on the native windows. Header-only, so that the
// device plug-ins, which link nothing of Orvel, can use it too.
#pragma once

#include <QWidget>
#include <QWindow>

// Makes `window` transient for `owner`'s top-level window. The hint is read
// when a window is mapped, so call it before every show; it creates both
// native windows when they do not exist yet. A null owner does nothing.
inline void SetWindowOwner(QWidget* window, QWidget* owner) {
    if (!window || !owner) return;
    owner = owner->window();
    if (owner == window) return;
    owner->winId();
    window->winId();
    QWindow* handle = window->windowHandle();
    if (handle && handle->transientParent() != owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}
