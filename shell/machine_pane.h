// What a machine window asks of each of its six panes. The views implement it;
// the window knows nothing else of them, so the shell does not depend on the
// views. A factory is installed once at start-up (CChildFrame::SetPaneFactory).
#pragma once

#include <functional>

class COrvelDoc;
class CommandTarget;
class QWidget;

// Pane indices: the left column top to bottom, then the right column.
enum MachinePaneIndex : int {
    kPaneCpu = 0,
    kPaneMemoryUpper = 1,
    kPaneMemoryLower = 2,
    kPaneRegisters = 3,
    kPaneStackUpper = 4,
    kPaneStackLower = 5,
    kPaneCount = 6,
};

class CMachinePane {
public:
    virtual ~CMachinePane() = default;
    // The widget placed in the splitter; it owns this pane object's lifetime
    // (typically the widget is the pane).
    virtual QWidget* PaneWidget() = 0;
    // First stop of the command route while this pane is the window's active pane.
    virtual CommandTarget* PaneCommands() = 0;
    // The window's active pane changed: true for the pane that became active,
    // false for the one that was active before. Focus leaving the window
    // (a dialog, another window) does not deactivate the pane.
    virtual void OnActivateView(bool active) = 0;
};

// Makes the pane for `index` (MachinePaneIndex) showing `doc`, as a child of `parent`.
using PaneFactory = std::function<CMachinePane*(int index, COrvelDoc& doc, QWidget* parent)>;
