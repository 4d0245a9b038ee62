/*
 * Drops the reserved function-key presses, then walks the device table in slot order, wrapping the
 * receiver and event in one OrvelMessage and offering it to each loaded slot's gDialogMessage
 * until one claims it by returning exactly 1.
 */
#include "devices/message_offer.h"

#include <QEvent>
#include <QKeyEvent>

#include "devices/device_tables.h"

namespace {
bool IsReservedKeyDown(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    // The cast holds for both types, since Qt delivers ShortcutOverride as a QKeyEvent just like
    // KeyPress.
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Alt with one of these keys is a system key: it is offered like any other.
    if (key->modifiers() & Qt::AltModifier) return false;
    switch (key->key()) {
        case Qt::Key_F2:
        case Qt::Key_F7:
        case Qt::Key_F9:
        case Qt::Key_F12: return true;
        default: return false;
    }
}
}  // namespace

int OfferDeviceMessage(QObject* receiver, QEvent* event) {
    if (!event || IsReservedKeyDown(event)) return 0;
    OrvelMessage message{receiver, event};
    for (DeviceSlot& slot : DeviceTable) {
        if (slot.loaded.load(std::memory_order_relaxed) != 1) continue;
        GDialogMessageProc offer = slot.gDialogMessage.load(std::memory_order_relaxed);
        if (offer && offer(&message) == 1) return 1;
    }
    return 0;
}
