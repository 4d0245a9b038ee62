// The machine's one message to the user: an INTR device with an instruction
// the CPU cannot take. The machine shows nothing itself; the program installs a
// hook that shows a message box on the GUI thread, tests install a recorder.
#pragma once

inline constexpr const char* kDeviceErrorText = "Device Error! check current INTR implementation";

using DeviceErrorHook = void (*)(const char* message);

// Called from whichever thread steps the machine; the hook must not block on
// the GUI thread. nullptr (the default) drops the report.
void SetDeviceErrorHook(DeviceErrorHook hook);
void ReportDeviceError(const char* message);
