// Millisecond sleeps. The run worker's 1-ms pauses go through here so that
// tests can count them.
#pragma once

void SleepMs(int milliseconds);

// While set, the hook is called (on the sleeping thread) instead of sleeping.
using SleepHook = void (*)(int milliseconds);
void SetSleepHook(SleepHook hook);
