// Work that a worker thread hands to the GUI thread: a posted event that runs
// a function on the receiver's thread and is dropped with the receiver if the
// receiver is deleted first. The poster never waits.
//
// Qt's event queue is locked inside Qt, which ThreadSanitizer cannot see into;
// the post and the delivery are therefore marked as a release and an acquire
// of the event, so that what the worker wrote before posting is seen as
// ordered before the GUI thread's use of it.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class GuiThreadCall : public QEvent {
public:
    explicit GuiThreadCall(std::function<void()> function);
    static QEvent::Type EventType();
    void Run() { m_function(); }

private:
    std::function<void()> m_function;
};

// From any thread. receiver lives on the GUI thread and lets its event()
// handle the call through RunGuiThreadCall.
void PostToGuiThread(QObject* receiver, std::function<void()> function);

// First thing in a receiver's event(): true when the event was such a call
// (it has then run).
bool RunGuiThreadCall(QEvent* event);
