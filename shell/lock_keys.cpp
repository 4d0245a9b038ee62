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
using XkbGetIndicatorStateProc = int (*)(Display*, unsigned int, unsigned int*);

constexpr unsigned int kXkbUseCoreKbd = 0x0100;
constexpr int kSuccess = 0;

struct X11 {
    XkbGetIndicatorStateProc getIndicatorState = nullptr;
    Display* display = nullptr;
    // Bit of each lock's indicator in the keyboard's indicator state; 0 when
    // the keyboard has no such indicator.
    unsigned int masks[3] = {};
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
        auto internAtom = reinterpret_cast<XInternAtomProc>(dlsym(library, "XInternAtom"));
        auto getNamedIndicator = reinterpret_cast<XkbGetNamedIndicatorProc>(dlsym(library, "XkbGetNamedIndicator"));
        auto getIndicatorState = reinterpret_cast<XkbGetIndicatorStateProc>(dlsym(library, "XkbGetIndicatorState"));
        if (!internAtom || !getNamedIndicator || !getIndicatorState) return x;
        // Where each named indicator sits is asked once; every later reading
        // is a single request for all of them.
        const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
        for (int i = 0; i < 3; ++i) {
            int index = -1;
            if (getNamedIndicator(x.display, internAtom(x.display, names[i], 0), &index, nullptr, nullptr, nullptr) &&
                index >= 0 && index < 32)
                x.masks[i] = 1u << index;
        }
        x.getIndicatorState = getIndicatorState;
        return x;
    }();
    return bound.getIndicatorState ? &bound : nullptr;
}
}  // namespace

LockKeyState ReadLockKeys() {
    LockKeyState state;
    const X11* x = Bind();
    if (!x) return state;
    unsigned int lit = 0;
    if (x->getIndicatorState(x->display, kXkbUseCoreKbd, &lit) != kSuccess) return state;
    state.readable = true;
    state.caps = (lit & x->masks[0]) != 0;
    state.num = (lit & x->masks[1]) != 0;
    state.scroll = (lit & x->masks[2]) != 0;
    return state;
}

bool IsLockKey(int qtKey) { return qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_NumLock || qtKey == Qt::Key_ScrollLock; }
