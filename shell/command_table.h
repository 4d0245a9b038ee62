// The program's command table as data: the two menu bars (128 with no machine
// window, 129 while one is active), the four toolbars, and each command's
// prompt and button picture. The main frame builds its menus and bars from it.
#pragma once

#include <span>
#include <string_view>

// One line of a menu bar, top to bottom: a top-level menu (depth 0), an item
// or separator in it (depth 1), or in its submenu (depth 2). A submenu is an
// entry of depth 1 without a command.
struct MenuEntry {
    int depth;
    int command;       // 0 for a menu, a submenu or a separator
    const char* text;  // nullptr for a separator
};

// Menu 128: shown while no machine window is active.
std::span<const MenuEntry> MainMenuEntries();
// Menu 129: shown while a machine window is active.
std::span<const MenuEntry> MachineMenuEntries();

// The recent files take the place of this item; with none it stays, greyed.
inline constexpr const char* kRecentFilePlaceholder = "Recent File";

struct ToolbarInfo {
    const char* title;       // window text, shown while the bar floats
    const char* objectName;  // to find the bar, e.g. in tests
    int viewCommand;         // the View > Toolbars item that shows and hides it
    std::span<const int> buttons;  // commands, 0 for a separator
};
inline constexpr int kToolbarCount = 4;
// File, Run, Breakpoints, Hardware, in that order along the top.
std::span<const ToolbarInfo> Toolbars();

// A command's prompt is the status-bar line, then after a newline the button's
// tooltip. These give the part before the newline and the part after it (empty
// without one); both are empty for a command without a prompt.
std::string_view PromptStatusText(int command);
std::string_view PromptToolTip(int command);
// The resource path of the command's button picture, or nullptr.
const char* CommandImage(int command);

inline constexpr const char* kIdleMessage = "For Help, press F1";
inline constexpr const char* kMainFrameTitle = "Orvel v1.00 - 8085 Emulator";
