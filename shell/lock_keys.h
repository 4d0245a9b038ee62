// The keyboard's Caps Lock, Num Lock and Scroll Lock states, for the status
// bar's indicators. Read from the X server's keyboard indicators; on other
// display platforms (Wayland, offscreen) they cannot be read.
#pragma once

struct LockKeyState {
    bool readable = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// One request to the X server; ask only when a lock key may have changed.
LockKeyState ReadLockKeys();

// Caps Lock, Num Lock or Scroll Lock: the keys whose release can change the state.
bool IsLockKey(int qtKey);
