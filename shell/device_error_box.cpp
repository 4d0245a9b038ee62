#include "shell/device_error_box.h"

#include <QString>

#include "machine/device_error.h"
#include "platform/message_box.h"

namespace {
void PostDeviceError(const char* message) { PostMessageBox(QString::fromUtf8(message)); }
}  // namespace

void InstallDeviceErrorMessageBox() { SetDeviceErrorHook(&PostDeviceError); }
