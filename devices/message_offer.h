// Offering the GUI thread's events to the loaded plug-ins, so that their
// windows keep the keys typed into them.
#pragma once

class QObject;
class QEvent;

// Offers (receiver, event) to gDialogMessage of every slot whose loaded is 1,
// in slot order 0 to 99, until one returns exactly 1; returns 1 then, else 0.
// A result of 1 means the event belongs to a plug-in's window: the caller
// keeps it from the program's own key table and lets Qt deliver it to its
// receiver as usual. Key-downs of F2, F7, F9 and F12 (with or without Shift
// and Ctrl; the announcing ShortcutOverride counts as the key-down) are never
// offered, so those commands work while a plug-in window has the focus.
// GUI thread only.
int OfferDeviceMessage(QObject* receiver, QEvent* event);
