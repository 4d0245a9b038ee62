// The program's command identifiers: menus, keys and toolbar buttons send
// these numbers, and the command targets map them to handlers.
#pragma once

// File and application.
inline constexpr int ID_FILE_NEW = 57600;
// Every identifier here must differ from all the others and from 0: the command table finds
// prompts and pictures by number, taking the first match, and 0 marks menus, submenus and
// separators.
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
// Both menu bars list this item as Recent File; the recent files take its place, and with none it
// stays greyed.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
// The child frame maps these to focusing the next or previous pane in the active pane's column,
// wrapping from the last row to the first and back.
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// View.
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_VIEW_RUN_TOOLBAR = 32789;
inline constexpr int ID_VIEW_BREAKPOINTS_TOOLBAR = 32799;
inline constexpr int ID_VIEW_HARDWARE_TOOLBAR = 32815;
inline constexpr int ID_VIEW_DEVICES = 32805;
// The document maps this and ID_EMULATION_SPEED to showing or hiding a dialog, checking the item
// while that dialog is visible.
inline constexpr int ID_VIEW_BREAKPOINTS_DIALOG = 32841;

// Run, breakpoints, hardware, options.
inline constexpr int ID_RUN = 32771;
inline constexpr int ID_GO_TO_CURSOR = 32772;
inline constexpr int ID_TRACE_INTO = 32773;
inline constexpr int ID_PROGRAM_RESET = 32777;
inline constexpr int ID_BREAKPOINT_TOGGLE = 32790;
inline constexpr int ID_BREAKPOINT_DISABLE = 32850;
inline constexpr int ID_BREAKPOINT_AT = 32791;
inline constexpr int ID_BREAKPOINT_DELETE_ALL = 32792;
// The document maps it to writing the saved memory image, byte by byte, to the parallel port.
inline constexpr int ID_COPY_BINARY_TO_LPT = 32813;
inline constexpr int ID_EMULATION_SPEED = 32861;
// The child frame maps it to writing its splitters' row counts to the layout file.
inline constexpr int ID_SAVE_LAYOUT = 32876;

// Keys that reach the views as commands.
inline constexpr int ID_KEY_DOWN = 32816;
inline constexpr int ID_KEY_UP = 32817;
inline constexpr int ID_KEY_LEFT = 32818;
inline constexpr int ID_KEY_RIGHT = 32819;
inline constexpr int ID_KEY_PAGEDOWN = 32820;
inline constexpr int ID_KEY_PAGEUP = 32821;
inline constexpr int ID_KEY_HOME = 32822;
inline constexpr int ID_KEY_END = 32823;
inline constexpr int ID_KEY_X = 32824;
inline constexpr int ID_KEY_TAB = 32825;
inline constexpr int ID_KEY_A = 32826;
inline constexpr int ID_KEY_C = 32827;
inline constexpr int ID_KEY_D = 32828;
inline constexpr int ID_KEY_E = 32829;
inline constexpr int ID_KEY_H = 32830;
inline constexpr int ID_KEY_I = 32831;
inline constexpr int ID_KEY_J = 32832;
inline constexpr int ID_KEY_L = 32833;
inline constexpr int ID_KEY_M = 32834;
inline constexpr int ID_KEY_N = 32835;
inline constexpr int ID_KEY_O = 32836;
inline constexpr int ID_KEY_P = 32837;
inline constexpr int ID_KEY_R = 32838;
inline constexpr int ID_KEY_S = 32839;
inline constexpr int ID_KEY_ESCAPE = 32840;
inline constexpr int ID_KEY_CTRL_HOME = 32852;
inline constexpr int ID_KEY_CTRL_END = 32853;
inline constexpr int ID_KEY_CTRL_PAGEUP = 32854;
inline constexpr int ID_KEY_CTRL_PAGEDOWN = 32855;
inline constexpr int ID_KEY_SHIFT_TAB = 32856;
inline constexpr int ID_KEY_CTRL_UP = 32857;
inline constexpr int ID_KEY_CTRL_DOWN = 32858;
inline constexpr int ID_KEY_CTRL_LEFT = 32859;
inline constexpr int ID_KEY_CTRL_RIGHT = 32860;
inline constexpr int ID_KEY_0 = 32862;  // ID_KEY_0 + n for digit n
// Equals ID_KEY_0 + 9: the ten digit identifiers fill 32862 to 32871 without a gap, so no other
// command may take a value in that range.
inline constexpr int ID_KEY_9 = 32871;
inline constexpr int ID_KEY_B = 32872;
inline constexpr int ID_KEY_F = 32873;
