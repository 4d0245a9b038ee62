#include "shell/lock_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

namespace {
// libX11 is looked up at run time: the program needs no X11 headers to
// build, and runs where there is no X server.
using Display = void;
using Atom = unsigned long;
using XInternAtomProc = Atom (*)(Display*, const char*, int);
using XkbGetNamedIndicatorProc = int (*)(Display*, Atom, int*, int*, void*, int*);

struct X11 {
    XInternAtomProc internAtom = nullptr;
    XkbGetNamedIndicatorProc getNamedIndicator = nullptr;
    Atom names[3] = {};
    Display* display = nullptr;
};

Display* X11Display() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

const X11* Bind() {
    static const X11 bound = [] {
        X11 x;
        x.display = X11Display();
        if (!x.display) return x;
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return x;
        x.internAtom = reinterpret_cast<XInternAtomProc>(dlsym(library, "XInternAtom"));
        x.getNamedIndicator = reinterpret_cast<XkbGetNamedIndicatorProc>(dlsym(library, "XkbGetNamedIndicator"));
        if (!x.internAtom || !x.getNamedIndicator) {
            x.getNamedIndicator = nullptr;
            return x;
        }
        const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
        for (int i = 0; i < 3; ++i) x.names[i] = x.internAtom(x.display, names[i], 0);
        return x;
    }();
    return bound.getNamedIndicator ? &bound : nullptr;
}
}  // namespace

LockKeyState ReadLockKeys() {
    LockKeyState state;
    const X11* x = Bind();
    if (!x) return state;
    bool* on[3] = {&state.caps, &state.num, &state.scroll};
    state.readable = true;
    for (int i = 0; i < 3; ++i) {
        int index = 0;
        int lit = 0;
        int real = 0;
        if (!x->getNamedIndicator(x->display, x->names[i], &index, &lit, nullptr, &real)) continue;
        *on[i] = lit != 0;
    }
    return state;
}
