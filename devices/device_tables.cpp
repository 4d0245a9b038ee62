/*
 * Defines the shared device slots, port maps and interrupt block; ResetDeviceTables puts them back
 * to start-up state: all ports -1, every interrupt word 0 and every slot's loaded flag 0.
 */
#include "devices/device_tables.h"

DeviceSlot DeviceTable[kDeviceSlotCount];

// Constant-initialised to -1, so every port is unassigned before any code runs,
// static constructors of other files included.
#define ORVEL_UNASSIGNED_4 -1, -1, -1, -1
#define ORVEL_UNASSIGNED_16 ORVEL_UNASSIGNED_4, ORVEL_UNASSIGNED_4, ORVEL_UNASSIGNED_4, ORVEL_UNASSIGNED_4
#define ORVEL_UNASSIGNED_64 ORVEL_UNASSIGNED_16, ORVEL_UNASSIGNED_16, ORVEL_UNASSIGNED_16, ORVEL_UNASSIGNED_16
// Four 64s give 256 entries; if kPortCount grew past 256, the rest would be zero and so routed to
// slot 0.
#define ORVEL_UNASSIGNED_256 ORVEL_UNASSIGNED_64, ORVEL_UNASSIGNED_64, ORVEL_UNASSIGNED_64, ORVEL_UNASSIGNED_64
constinit std::atomic<int32_t> InPortMap[kPortCount] = {ORVEL_UNASSIGNED_256};
constinit std::atomic<int32_t> OutPortMap[kPortCount] = {ORVEL_UNASSIGNED_256};
#undef ORVEL_UNASSIGNED_256
#undef ORVEL_UNASSIGNED_64
#undef ORVEL_UNASSIGNED_16
#undef ORVEL_UNASSIGNED_4
alignas(std::atomic_ref<int32_t>::required_alignment) int32_t InterruptLines[kInterruptWordCount] = {};

void ResetDeviceTables() {
    for (int p = 0; p < kPortCount; ++p) {
        InPortMap[p].store(-1, std::memory_order_relaxed);
        OutPortMap[p].store(-1, std::memory_order_relaxed);
    }
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
    // Slot paths, modules and entry points are left as they are; only loaded returns to 0.
    for (auto& slot : DeviceTable) slot.loaded.store(0, std::memory_order_relaxed);
}
