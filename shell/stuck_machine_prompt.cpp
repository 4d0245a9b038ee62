/*
 * Asks whether to close a machine whose worker is stuck inside a device or to quit the program.
 * When a hook is set, the hook answers instead of a box.
 */
#include "shell/stuck_machine_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
StuckMachineHook& Hook() {
    static StuckMachineHook hook;
    return hook;
}
}  // namespace

void SetStuckMachineHook(StuckMachineHook hook) { Hook() = std::move(hook); }

StuckMachineChoice AskAboutStuckMachine(QWidget* parent, const QString& text) {
    // A set hook answers without showing the modal box.
    if (Hook()) return Hook()(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    text + QStringLiteral("\n\nClose this machine and leave the device to itself, or quit "
                                          "the program now?"),
                    QMessageBox::NoButton, parent);
    QPushButton* close = box.addButton(QStringLiteral("Close Machine"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Quit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(close);
    // Escape and the box's close button count as Close Machine; only the Quit button gives Quit.
    box.setEscapeButton(close);
    box.exec();
    return box.clickedButton() == close ? StuckMachineChoice::CloseMachine : StuckMachineChoice::Quit;
}
