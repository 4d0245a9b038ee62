/*
 * Start-up succeeds unless a test has raised the process-wide failure flag.
 */
#include "platform/sockets.h"

#include <atomic>

namespace {
std::atomic<bool> g_fail{false};
}

void SetSocketsFailForTests(bool fail) { g_fail.store(fail); }

bool StartSockets() { return !g_fail.load(); }
