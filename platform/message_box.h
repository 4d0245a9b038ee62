// Modal message boxes with an OK button, captioned with the application's name.
#pragma once

#include <QString>

#include <functional>

// Shows the box on the GUI thread and returns when it is dismissed. Call on the
// GUI thread only.
void ShowMessageBox(const QString& text);

// From any thread: posts the box to the GUI thread and returns at once, so a
// worker never waits for the user (or for the GUI thread).
void PostMessageBox(const QString& text);
// The same; afterwards, once the box is dismissed, runs done on the GUI thread.
void PostMessageBox(const QString& text, std::function<void()> done);

// Tests install a recorder: while set, boxes are recorded and never shown. The
// recorder runs on the GUI thread, also for posted boxes.
using MessageBoxHook = std::function<void(const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);
