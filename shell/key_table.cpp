/*
 * Maps a key press to a command id. The lookup is a linear search of a fixed table in which each
 * entry names one key and the exact set of Shift, Ctrl and Alt it needs. LookUpKey first settles
 * keypad digits and Shift+Tab, then masks the modifiers down to the ones the table compares, and
 * returns the command of the first matching entry, or 0.
 */
#include "shell/key_table.h"

#include "shell/command_ids.h"

namespace {
// These equal Qt's modifier bits, so an entry compares directly with the masked flags from
// LookUpKey.
constexpr int kNone = 0;
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
}  // namespace

// A match needs the exact modifier set. F2 alone toggles a breakpoint, Ctrl+F2 resets the program
// and Alt+F2 sends ID_BREAKPOINT_AT, while Ctrl+Alt+F2 matches nothing and gives 0.
const KeyTableEntry kKeyTable[kKeyTableSize] = {
    // The keys of the menu commands.
    {Qt::Key_N, kCtrl, ID_FILE_NEW},
    {Qt::Key_O, kCtrl, ID_FILE_OPEN},
    {Qt::Key_S, kCtrl, ID_FILE_SAVE},
    {Qt::Key_D, kCtrl, ID_VIEW_DEVICES},
    {Qt::Key_B, kCtrl, ID_VIEW_BREAKPOINTS_DIALOG},
    {Qt::Key_F9, kNone, ID_RUN},
    {Qt::Key_F4, kNone, ID_GO_TO_CURSOR},
    {Qt::Key_F7, kNone, ID_TRACE_INTO},
    {Qt::Key_F2, kCtrl, ID_PROGRAM_RESET},
    {Qt::Key_F2, kNone, ID_BREAKPOINT_TOGGLE},
    {Qt::Key_F3, kNone, ID_BREAKPOINT_DISABLE},
    {Qt::Key_F2, kAlt, ID_BREAKPOINT_AT},
    {Qt::Key_F12, kNone, ID_COPY_BINARY_TO_LPT},
    {Qt::Key_T, kCtrl, ID_EMULATION_SPEED},

    // Keys that reach the views as commands.
    {Qt::Key_Up, kNone, ID_KEY_UP},
    {Qt::Key_Down, kNone, ID_KEY_DOWN},
    {Qt::Key_Left, kNone, ID_KEY_LEFT},
    {Qt::Key_Right, kNone, ID_KEY_RIGHT},
    {Qt::Key_PageUp, kNone, ID_KEY_PAGEUP},
    {Qt::Key_PageDown, kNone, ID_KEY_PAGEDOWN},
    {Qt::Key_Up, kCtrl, ID_KEY_CTRL_UP},
    {Qt::Key_Down, kCtrl, ID_KEY_CTRL_DOWN},
    {Qt::Key_PageUp, kCtrl, ID_KEY_CTRL_PAGEUP},
    {Qt::Key_PageDown, kCtrl, ID_KEY_CTRL_PAGEDOWN},
    {Qt::Key_Home, kCtrl, ID_KEY_CTRL_HOME},
    {Qt::Key_End, kCtrl, ID_KEY_CTRL_END},
    {Qt::Key_A, kNone, ID_KEY_A},
    {Qt::Key_C, kNone, ID_KEY_C},
    {Qt::Key_D, kNone, ID_KEY_D},
    {Qt::Key_E, kNone, ID_KEY_E},
    {Qt::Key_H, kNone, ID_KEY_H},
    {Qt::Key_I, kNone, ID_KEY_I},
    {Qt::Key_J, kNone, ID_KEY_J},
    {Qt::Key_L, kNone, ID_KEY_L},
    {Qt::Key_M, kNone, ID_KEY_M},
    {Qt::Key_N, kNone, ID_KEY_N},
    {Qt::Key_O, kNone, ID_KEY_O},
    {Qt::Key_P, kNone, ID_KEY_P},
    {Qt::Key_R, kNone, ID_KEY_R},
    {Qt::Key_S, kNone, ID_KEY_S},
    {Qt::Key_X, kNone, ID_KEY_X},
    {Qt::Key_B, kNone, ID_KEY_B},
    {Qt::Key_F, kNone, ID_KEY_F},
    {Qt::Key_0, kNone, ID_KEY_0 + 0},
    {Qt::Key_1, kNone, ID_KEY_0 + 1},
    {Qt::Key_2, kNone, ID_KEY_0 + 2},
    {Qt::Key_3, kNone, ID_KEY_0 + 3},
    {Qt::Key_4, kNone, ID_KEY_0 + 4},
    {Qt::Key_5, kNone, ID_KEY_0 + 5},
    {Qt::Key_6, kNone, ID_KEY_0 + 6},
    {Qt::Key_7, kNone, ID_KEY_0 + 7},
    {Qt::Key_8, kNone, ID_KEY_0 + 8},
    {Qt::Key_9, kNone, ID_KEY_0 + 9},
    {Qt::Key_F6, kNone, ID_NEXT_PANE},
    {Qt::Key_F6, kShift, ID_PREV_PANE},
    {Qt::Key_F1, kNone, ID_HELP},
    {Qt::Key_F1, kShift, ID_CONTEXT_HELP},

    // Keys whose commands nothing handles: they are taken and do nothing.
    {Qt::Key_Home, kNone, ID_KEY_HOME},
    {Qt::Key_End, kNone, ID_KEY_END},
    {Qt::Key_Tab, kNone, ID_KEY_TAB},
    {Qt::Key_Backtab, kShift, ID_KEY_SHIFT_TAB},
    {Qt::Key_Escape, kNone, ID_KEY_ESCAPE},
    {Qt::Key_Left, kCtrl, ID_KEY_CTRL_LEFT},
    {Qt::Key_Right, kCtrl, ID_KEY_CTRL_RIGHT},
    {Qt::Key_P, kCtrl, ID_FILE_PRINT},
    {Qt::Key_C, kCtrl, ID_EDIT_COPY},
    {Qt::Key_Insert, kCtrl, ID_EDIT_COPY},
    {Qt::Key_X, kCtrl, ID_EDIT_CUT},
    {Qt::Key_Delete, kShift, ID_EDIT_CUT},
    {Qt::Key_V, kCtrl, ID_EDIT_PASTE},
    {Qt::Key_Insert, kShift, ID_EDIT_PASTE},
    {Qt::Key_Z, kCtrl, ID_EDIT_UNDO},
    {Qt::Key_Backspace, kAlt, ID_EDIT_UNDO},
};

int LookUpKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Keypad digits carry KeypadModifier and are given 0 here, so they never reach the digit
    // entries meant for the main keyboard.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return 0;
    // KeypadModifier is dropped by this mask, so keypad arrows and page keys match the plain
    // entries; Ctrl with keypad Up gives ID_KEY_CTRL_UP. Meta is kept in the mask, and since no
    // entry uses it, any key held with Meta finds nothing.
    const int held = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)).toInt();
    // Shift+Tab reported as Tab with Shift is turned into Backtab, so it meets the same
    // Backtab-with-Shift entry as a press that already arrives as Backtab.
    if (key == Qt::Key_Tab && held == kShift) key = Qt::Key_Backtab;
    for (const KeyTableEntry& entry : kKeyTable)
        if (entry.key == key && entry.modifiers == held) return entry.command;
    // 0 means the key sends no command.
    return 0;
}
