// IN and OUT through the process-wide port maps. An unrouted port costs one
// relaxed load. A routed one announces the call in this machine's own word
// before it reads the entry again and calls the device, so the host, which
// waits for such announcements after changing a route, never releases a
// library under us; nothing written here is shared with another machine.
#include <atomic>

#include "devices/device_tables.h"
#include "machine/machine.h"

void CMachine::YieldIfWaitedFor() {
    if (m_batchYield && m_batchYield->load(std::memory_order_relaxed) != 0) m_batch.budget = 0;
}

void CMachine::PortIn(uint8_t port) {
    const int32_t routed = InPortMap[port].load(std::memory_order_relaxed);
    if (routed == -1) return;  // A unchanged
    const int32_t slot = m_deviceCall.Enter(InPortMap[port], routed, port, false);
    if (slot < 0) return;
    if (GReadProc read = DeviceTable[slot].gRead.load(std::memory_order_acquire))
        m_A = static_cast<uint8_t>(read(port));  // only the low byte counts
    m_deviceCall.Leave();
    YieldIfWaitedFor();
}

void CMachine::PortOut(uint8_t port) {
    const int32_t routed = OutPortMap[port].load(std::memory_order_relaxed);
    if (routed == -1) return;
    const int32_t slot = m_deviceCall.Enter(OutPortMap[port], routed, port, true);
    if (slot < 0) return;
    if (GWriteProc write = DeviceTable[slot].gWrite.load(std::memory_order_acquire)) write(port, m_A);
    m_deviceCall.Leave();
    YieldIfWaitedFor();
}
