/*
 * Holds the menu bars, the toolbars and each command's prompt and button picture as constant
 * arrays, and hands them out as spans and string views into that static data. Menu lines come in
 * display order with a depth, and toolbar lists give command numbers with 0 for a separator. Every
 * per-command lookup goes through one linear search of kCommands, so a command absent from it gets
 * empty texts and no picture.
 */
#include "shell/command_table.h"

#include "shell/command_ids.h"

namespace {
// clang-format off
constexpr MenuEntry kMainMenu[] = {
    {0, 0, "&File"},
        {1, ID_FILE_NEW, "&New\tCtrl+N"},
        {1, ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {1, 0, nullptr},
        {1, ID_FILE_MRU_FILE1, kRecentFilePlaceholder},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "E&xit"},
    {0, 0, "&View"},
        {1, 0, "&Toolbars"},
            {2, ID_VIEW_TOOLBAR, "&File"},
            {2, ID_VIEW_RUN_TOOLBAR, "Run"},
            {2, ID_VIEW_BREAKPOINTS_TOOLBAR, "Breakpoints"},
            {2, ID_VIEW_HARDWARE_TOOLBAR, "Hardware"},
        {1, ID_VIEW_STATUS_BAR, "&Status Bar"},
        {1, ID_VIEW_DEVICES, "Devices\tCtrl+D"},
    {0, 0, "&About"},
        {1, ID_APP_ABOUT, "&About Orvel..."},
};

// Repeats the main menu's File and View items and adds Close, Save, Save As, the breakpoints
// dialog and four more menus; the arrays share nothing, so a change to a common item goes in both.
constexpr MenuEntry kMachineMenu[] = {
    {0, 0, "&File"},
        {1, ID_FILE_NEW, "&New\tCtrl+N"},
        {1, ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {1, ID_FILE_CLOSE, "&Close"},
        {1, ID_FILE_SAVE, "&Save\tCtrl+S"},
        {1, ID_FILE_SAVE_AS, "Save &As..."},
        {1, 0, nullptr},
        {1, ID_FILE_MRU_FILE1, kRecentFilePlaceholder},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "E&xit"},
    {0, 0, "&View"},
        {1, 0, "&Toolbars"},
            {2, ID_VIEW_TOOLBAR, "&File"},
            {2, ID_VIEW_RUN_TOOLBAR, "Run"},
            {2, ID_VIEW_BREAKPOINTS_TOOLBAR, "Breakpoints"},
            {2, ID_VIEW_HARDWARE_TOOLBAR, "Hardware"},
        {1, ID_VIEW_STATUS_BAR, "&Status Bar"},
        {1, ID_VIEW_DEVICES, "Devices\tCtrl+D"},
        {1, ID_VIEW_BREAKPOINTS_DIALOG, "Breakpoints Dialog\tCtrl+B"},
    {0, 0, "&Run"},
        {1, ID_RUN, "Run\tF9"},
        {1, ID_GO_TO_CURSOR, "Go to cursor\tF4"},
        {1, ID_TRACE_INTO, "Trace into\tF7"},
        {1, 0, nullptr},
        {1, ID_PROGRAM_RESET, "Program reset\tCtrl+F2"},
    {0, 0, "&Breakpoints"},
        {1, ID_BREAKPOINT_TOGGLE, "Toggle\tF2"},
        {1, ID_BREAKPOINT_DISABLE, "Disable Breakpoint\tF3"},
        {1, ID_BREAKPOINT_AT, "At\tAlt+F2"},
        {1, 0, nullptr},
        {1, ID_BREAKPOINT_DELETE_ALL, "Delete All"},
    {0, 0, "&Hardware"},
        {1, ID_COPY_BINARY_TO_LPT, "Copy binary to LPT\tF12"},
    {0, 0, "&Options"},
        {1, ID_EMULATION_SPEED, "Emulation Speed\tCTRL+T"},
        {1, ID_SAVE_LAYOUT, "Save Layout"},
    {0, 0, "&About"},
        {1, ID_APP_ABOUT, "&About Orvel..."},
};
// clang-format on

constexpr int kFileButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE};
// A 0 in a button list is a separator: kRunButtons shows Run, Go to cursor and Trace into, a gap,
// then Program reset.
constexpr int kRunButtons[] = {ID_RUN, ID_GO_TO_CURSOR, ID_TRACE_INTO, 0, ID_PROGRAM_RESET};
constexpr int kBreakpointsButtons[] = {ID_BREAKPOINT_TOGGLE, ID_BREAKPOINT_DISABLE, ID_BREAKPOINT_AT, 0,
                                       ID_BREAKPOINT_DELETE_ALL};
constexpr int kHardwareButtons[] = {ID_COPY_BINARY_TO_LPT};

// Sized by kToolbarCount: an extra entry fails to compile, and a missing one leaves an entry with
// null texts and no buttons.
constexpr ToolbarInfo kToolbars[kToolbarCount] = {
    {"File", "fileBar", ID_VIEW_TOOLBAR, kFileButtons},
    {"Run", "runBar", ID_VIEW_RUN_TOOLBAR, kRunButtons},
    {"Breakpoints", "breakpointsBar", ID_VIEW_BREAKPOINTS_TOOLBAR, kBreakpointsButtons},
    {"Hardware", "hardwareBar", ID_VIEW_HARDWARE_TOOLBAR, kHardwareButtons},
};

struct CommandInfo {
    int command;
    const char* prompt;  // nullptr: none
    const char* image;   // nullptr: no button
};

// ID_EMULATION_SPEED's prompt has no newline, so it gives a status line but no tooltip;
// ID_COPY_BINARY_TO_LPT has a picture but neither text.
constexpr CommandInfo kCommands[] = {
    {ID_FILE_NEW, "Create a new document\nNew", ":/toolbar/new.xpm"},
    {ID_FILE_OPEN, "Open an existing document\nOpen", ":/toolbar/open.xpm"},
    {ID_FILE_CLOSE, "Close the active document\nClose", nullptr},
    {ID_FILE_SAVE, "Save the active document\nSave", ":/toolbar/save.xpm"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As", nullptr},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit", nullptr},
    {ID_VIEW_TOOLBAR, "Show or hide the File toolbar\nToggle File toolbar", nullptr},
    {ID_VIEW_RUN_TOOLBAR, "Show or hide the Run toolbar\nToggle Run toolbar", nullptr},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar", nullptr},
    {ID_RUN, "Run program\nRun", ":/toolbar/run.xpm"},
    {ID_GO_TO_CURSOR, "Run to cursor\nGo to cursor", ":/toolbar/go_to_cursor.xpm"},
    {ID_TRACE_INTO, "Trace instruction\nTrace", ":/toolbar/trace_into.xpm"},
    {ID_PROGRAM_RESET, "Reset program\nReset", ":/toolbar/program_reset.xpm"},
    {ID_BREAKPOINT_TOGGLE, "Toggle breakpoint\nToggle breakpoint", ":/toolbar/breakpoint_toggle.xpm"},
    {ID_BREAKPOINT_DISABLE, "Disable breakpoint\nDisable breakpoint", ":/toolbar/breakpoint_disable.xpm"},
    {ID_BREAKPOINT_AT, "Place breakpoint at..\nBreakpoint at..", ":/toolbar/breakpoint_at.xpm"},
    {ID_BREAKPOINT_DELETE_ALL, "Delete all breakpoints\nDelete all breakpoints",
     ":/toolbar/breakpoint_delete_all.xpm"},
    {ID_COPY_BINARY_TO_LPT, nullptr, ":/toolbar/copy_binary_to_lpt.xpm"},
    {ID_EMULATION_SPEED, "Set emulation speed", nullptr},
    {ID_APP_ABOUT, "Show the program's name and version\nAbout", nullptr},
};

// The first entry with the number wins; an unlisted command, 0 included, gives nullptr.
const CommandInfo* Find(int command) {
    for (const CommandInfo& info : kCommands)
        if (info.command == command) return &info;
    return nullptr;
}

// Empty for a command without a prompt.
std::string_view Prompt(int command) {
    const CommandInfo* info = Find(command);
    // A missing entry and a null prompt both end in the empty literal, so the callers below never
    // see a null view.
    return info && info->prompt ? info->prompt : "";
}
}  // namespace

// The spans point into the constexpr arrays above, which live for the whole run.
std::span<const MenuEntry> MainMenuEntries() { return kMainMenu; }
std::span<const MenuEntry> MachineMenuEntries() { return kMachineMenu; }
std::span<const ToolbarInfo> Toolbars() { return kToolbars; }

std::string_view PromptStatusText(int command) {
    const std::string_view prompt = Prompt(command);
    // Without a newline, find gives npos and substr keeps the whole prompt: "Set emulation speed"
    // stays whole, and "Run program\nRun" gives "Run program".
    return prompt.substr(0, prompt.find('\n'));
}

std::string_view PromptToolTip(int command) {
    const std::string_view prompt = Prompt(command);
    const std::size_t newline = prompt.find('\n');
    // Only the text after the first newline: "Run program\nRun" gives "Run", and a prompt without
    // a newline gives an empty view, not the whole prompt.
    return newline == std::string_view::npos ? std::string_view{} : prompt.substr(newline + 1);
}

const char* CommandImage(int command) {
    const CommandInfo* info = Find(command);
    // An unlisted command and a listed one without a picture both give nullptr.
    return info ? info->image : nullptr;
}
