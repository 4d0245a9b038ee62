// The exported entry points: the only symbols a plug-in library shows.
// Each forwards to the plug-in's application object.
#include "common/device_app.h"

#include <type_traits>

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

// Every entry point of the contract is defined here with the contract's type
// (one that is missing does not compile).
#define ORVEL_CHECK_EXPORT(name, result, proc, params) \
    static_assert(std::is_same_v<decltype(&name), proc>, #name " must have the contract's type");
ORVEL_ENTRY_POINTS(ORVEL_CHECK_EXPORT)
#undef ORVEL_CHECK_EXPORT
