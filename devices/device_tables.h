// The process-wide device data that the machine, the shell, the views and the
// plug-in host share: the device slots, the two port maps and the interrupt
// block. Standard library only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

#include "devices/plugin_interface.h"

inline constexpr int kDeviceSlotCount = 100;
inline constexpr int kPortCount = 256;

// One plug-in library. The entry points are atomics because the run worker
// reads gRead/gWrite while the GUI thread binds and unbinds them.
struct DeviceSlot {
    std::string path;        // ExeDirectory/Devices/<title>, without extension
    void* module = nullptr;  // handle of the loaded library
    // gWrite, gRead, ... gDialogMessage, one field each.
#define ORVEL_SLOT_ENTRY_POINT(name, result, proc, params) std::atomic<proc> name{nullptr};
    ORVEL_ENTRY_POINTS(ORVEL_SLOT_ENTRY_POINT)
#undef ORVEL_SLOT_ENTRY_POINT
    std::atomic<int32_t> loaded{0};
};

extern DeviceSlot DeviceTable[kDeviceSlotCount];

// Slot index answering IN / taking OUT on each port, -1 for none.
extern std::atomic<int32_t> InPortMap[kPortCount];
extern std::atomic<int32_t> OutPortMap[kPortCount];

// The interrupt block's words (InterruptWord) are part of the plug-in contract.
static_assert(std::is_same_v<int32_t, int>, "plug-ins receive the interrupt block as int*");

// Plain ints, so that plug-ins receive an int* through gInitializeIRQ; every
// access on either side goes through std::atomic_ref (see the helpers below).
alignas(std::atomic_ref<int32_t>::required_alignment) extern int32_t InterruptLines[kInterruptWordCount];

inline int32_t LoadInterruptWord(int word) {
    return std::atomic_ref<int32_t>(InterruptLines[word]).load(std::memory_order_relaxed);
}
inline void StoreInterruptWord(int word, int32_t value) {
    std::atomic_ref<int32_t>(InterruptLines[word]).store(value, std::memory_order_relaxed);
}

// The start-up state: every port unassigned, the interrupt block zero, no slot
// loaded.
void ResetDeviceTables();
