#include "platform/beep.h"

#include <QApplication>

#include <atomic>

namespace {
std::atomic<BeepHook> g_hook{nullptr};
}

void SetBeepHook(BeepHook hook) { g_hook.store(hook); }

void Beep() {
    if (BeepHook hook = g_hook.load()) {
        hook();
        return;
    }
    // The desktop's bell; pitch and length are the desktop's.
    QApplication::beep();
}
