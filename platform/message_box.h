// Modal message boxes with an OK button, captioned with the application's name.
#pragma once

#include <QString>

#include <functional>

// Shows the box on the GUI thread and returns when it is dismissed. Call on the
// GUI thread only.
void ShowMessageBox(const QString& text);

// Tests install a recorder: while set, boxes are recorded and never shown.
using MessageBoxHook = std::function<void(const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);
