#include "devices/device_tables.h"
#include <mutex>

DeviceSlot DeviceTable[kDeviceSlotCount];

std::atomic<int32_t> InPortMap[kPortCount];
std::atomic<int32_t> OutPortMap[kPortCount];
alignas(std::atomic_ref<int32_t>::required_alignment) int32_t InterruptLines[kInterruptWordCount] = {};
std::shared_mutex DeviceRoutingLock;

namespace {
struct PortMapInitialiser {
    PortMapInitialiser() {
        for (int p = 0; p < kPortCount; ++p) {
            InPortMap[p].store(-1, std::memory_order_relaxed);
            OutPortMap[p].store(-1, std::memory_order_relaxed);
        }
    }
} portMapInitialiser;
}  // namespace

void ResetDeviceTables() {
    std::unique_lock lock(DeviceRoutingLock);
    for (int p = 0; p < kPortCount; ++p) {
        InPortMap[p].store(-1, std::memory_order_relaxed);
        OutPortMap[p].store(-1, std::memory_order_relaxed);
    }
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
    for (auto& slot : DeviceTable) slot.loaded.store(0, std::memory_order_relaxed);
}
