/*
 * Sends each SleepMs to the process-wide hook when one is set, and otherwise sleeps the calling
 * thread for that many milliseconds.
 */
#include "platform/sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<SleepHook> g_hook{nullptr};
}

void SetSleepHook(SleepHook hook) { g_hook.store(hook); }

void SleepMs(int milliseconds) {
    if (SleepHook hook = g_hook.load(std::memory_order_relaxed)) {
        hook(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
