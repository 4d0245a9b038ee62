// IN and OUT through the process-wide port maps. An unrouted port costs one
// relaxed load and no lock. A routed one holds DeviceRoutingLock shared across
// the look-up and the call, so the host cannot unload the library under us;
// the entry is read again under the lock because it may have changed.
#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {
bool IsSlot(int32_t slot) { return slot >= 0 && slot < kDeviceSlotCount; }
}  // namespace

void CMachine::PortIn(uint8_t port) {
    if (InPortMap[port].load(std::memory_order_relaxed) == -1) return;  // A unchanged
    std::shared_lock lock(DeviceRoutingLock);
    const int32_t slot = InPortMap[port].load(std::memory_order_relaxed);
    if (!IsSlot(slot)) return;
    if (GReadProc read = DeviceTable[slot].gRead.load(std::memory_order_acquire))
        m_A = static_cast<uint8_t>(read(port));  // only the low byte counts
}

void CMachine::PortOut(uint8_t port) {
    if (OutPortMap[port].load(std::memory_order_relaxed) == -1) return;
    std::shared_lock lock(DeviceRoutingLock);
    const int32_t slot = OutPortMap[port].load(std::memory_order_relaxed);
    if (!IsSlot(slot)) return;
    if (GWriteProc write = DeviceTable[slot].gWrite.load(std::memory_order_acquire))
        write(port, m_A);
}
