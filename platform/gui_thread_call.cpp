/*
 * Wraps a function in a custom Qt event that is posted to a receiver and runs when that receiver's
 * event() hands it to RunGuiThreadCall; the event type is registered once and shared by every
 * call.
 */
#include "platform/gui_thread_call.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define ORVEL_HAPPENS_BEFORE(address) __tsan_release(address)
#define ORVEL_HAPPENS_AFTER(address) __tsan_acquire(address)
#else
#define ORVEL_HAPPENS_BEFORE(address) (void)(address)
#define ORVEL_HAPPENS_AFTER(address) (void)(address)
#endif

GuiThreadCall::GuiThreadCall(std::function<void()> function)
    : QEvent(EventType()), m_function(std::move(function)) {}

QEvent::Type GuiThreadCall::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostToGuiThread(QObject* receiver, std::function<void()> function) {
    auto* call = new GuiThreadCall(std::move(function));
    // The release is marked before postEvent, because after it the GUI thread may already run and
    // delete the call.
    ORVEL_HAPPENS_BEFORE(call);
    QCoreApplication::postEvent(receiver, call);
}

bool RunGuiThreadCall(QEvent* event) {
    ORVEL_HAPPENS_AFTER(event);
    if (event->type() != GuiThreadCall::EventType()) return false;
    static_cast<GuiThreadCall*>(event)->Run();
    return true;
}
