// The eight exported entry points: the only symbols a plug-in library shows.
// Each forwards to the plug-in's application object.
#include "common/device_app.h"

extern "C" {

ORVEL_EXPORT void gWrite(int port, int value) { TheDeviceApp().Write(port, value); }
ORVEL_EXPORT int gRead(int port) { return TheDeviceApp().Read(port); }
ORVEL_EXPORT void gConfigure(void) { TheDeviceApp().Configure(); }
ORVEL_EXPORT void gShowWindow(void) { TheDeviceApp().ShowWindow(); }
ORVEL_EXPORT void gHideWindow(void) { TheDeviceApp().HideWindow(); }
ORVEL_EXPORT void gInitializeIRQ(int* interruptLines) { TheDeviceApp().InitializeIRQ(interruptLines); }
ORVEL_EXPORT void gReset(void) { TheDeviceApp().Reset(); }
ORVEL_EXPORT int gDialogMessage(OrvelMessage* message) { return TheDeviceApp().DialogMessage(message); }

}  // extern "C"

namespace {
// The host binds these by name; each must have the contract's type.
[[maybe_unused]] constexpr GWriteProc kWrite = &gWrite;
[[maybe_unused]] constexpr GReadProc kRead = &gRead;
[[maybe_unused]] constexpr GConfigureProc kConfigure = &gConfigure;
[[maybe_unused]] constexpr GShowWindowProc kShowWindow = &gShowWindow;
[[maybe_unused]] constexpr GHideWindowProc kHideWindow = &gHideWindow;
[[maybe_unused]] constexpr GInitializeIRQProc kInitializeIRQ = &gInitializeIRQ;
[[maybe_unused]] constexpr GResetProc kReset = &gReset;
[[maybe_unused]] constexpr GDialogMessageProc kDialogMessage = &gDialogMessage;
}  // namespace
