// The short beep (500 Hz, 1 ms) that answers a rejected typed value.
#pragma once

void Beep();

// Tests count beeps: while a hook is set it is called instead of sounding.
using BeepHook = void (*)();
void SetBeepHook(BeepHook hook);
