/*
 * Holds one process-wide hook atomically, so setting and reporting may happen on different
 * threads.
 */
#include "machine/device_error.h"

#include <atomic>

namespace {
std::atomic<DeviceErrorHook> g_hook{nullptr};
}

void SetDeviceErrorHook(DeviceErrorHook hook) { g_hook.store(hook); }

void ReportDeviceError(const char* message) {
    if (DeviceErrorHook hook = g_hook.load()) hook(message);
}
