#include "shell/device_error_box.h"

#include <QString>

#include "machine/device_error.h"
#include "platform/message_box.h"

#include <atomic>

namespace {
// One box at a time: a running program can raise the error on every pass of a
// loop, and a box queued for each would open one modal loop inside the next.
// Errors while a box is queued or up are not shown again.
std::atomic<bool> g_boxPending{false};

void PostDeviceError(const char* message) {
    if (g_boxPending.exchange(true)) return;
    PostMessageBox(QString::fromUtf8(message), [] { g_boxPending.store(false); });
}
}  // namespace

void InstallDeviceErrorMessageBox() { SetDeviceErrorHook(&PostDeviceError); }
