// The main window's key table: each key, with exactly its modifiers, and the
// command it sends. Every key press aimed at the main window or one of its
// machine windows is looked up here (COrvelApp::PreTranslateMessage).
#pragma once

#include <Qt>

struct KeyTableEntry {
    int key;        // Qt::Key
    int modifiers;  // exactly these of Shift, Ctrl and Alt (Qt::KeyboardModifier bits)
    int command;
};

inline constexpr int kKeyTableSize = 73;
extern const KeyTableEntry kKeyTable[kKeyTableSize];

// The command for a key with its modifiers, or 0. The keypad's digits are not
// the main keyboard's digits; the keypad's arrows and page keys are the same
// keys as the others. Shift+Tab may come as Tab or as Backtab.
int LookUpKey(int key, Qt::KeyboardModifiers modifiers);
