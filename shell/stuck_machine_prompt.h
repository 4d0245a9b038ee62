// The question put to the user when a machine's worker does not come back
// after a stop: which device does not answer, and whether to close that
// machine (leaving its thread behind) or to quit the program at once.
#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class StuckMachineChoice { CloseMachine, Quit };

// Modal, on the GUI thread. `text` names the device and the port.
StuckMachineChoice AskAboutStuckMachine(QWidget* parent, const QString& text);

// Tests answer in place of the user: while set, the box is never shown.
using StuckMachineHook = std::function<StuckMachineChoice(const QString& text)>;
void SetStuckMachineHook(StuckMachineHook hook);
