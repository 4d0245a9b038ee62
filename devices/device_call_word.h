// How a machine's IN and OUT and the plug-in host keep out of each other's
// way without a word that every running machine writes.
//
// Each machine owns one DeviceCallWord on a cache line of its own. Before it
// calls a plug-in's gRead or gWrite it announces "inside slot s, port p" in
// its word and reads the port map again; it clears the word when the call
// returns. The host changes the map first and then waits until no word
// announces a slot it has taken routes from (WaitForDeviceCallsToLeave). Both
// sides use sequentially consistent accesses, so either the host sees the
// announcement and waits, or the machine sees the new map and does not call.
//
// Words register themselves in a process-wide list under a mutex when they
// are made and destroyed (a machine's creation and destruction); the hot path
// never touches it.
#pragma once

#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>

#include "devices/device_tables.h"

// What a word says: which call a machine is inside, if any.
struct DeviceCall {
    bool inside = false;
    bool out = false;  // OUT (gWrite) rather than IN (gRead)
    int slot = -1;
    int port = -1;
};

using DeviceSlotSet = std::bitset<kDeviceSlotCount>;

class alignas(64) DeviceCallWord {
public:
    DeviceCallWord();
    ~DeviceCallWord();
    DeviceCallWord(const DeviceCallWord&) = delete;
    DeviceCallWord& operator=(const DeviceCallWord&) = delete;

    // Owner's thread. Announces the call the map routes to and returns its
    // slot, or -1 (nothing announced) when the port is no longer routed.
    // `slot` is the entry as first read without the announcement.
    int32_t Enter(const std::atomic<int32_t>& entry, int32_t slot, uint8_t port, bool out) {
        for (;;) {
            if (slot < 0 || slot >= kDeviceSlotCount) {
                Leave();
                return -1;
            }
            m_word.store(Encode(slot, port, out), std::memory_order_seq_cst);
            const int32_t now = entry.load(std::memory_order_seq_cst);
            if (now == slot) return slot;
            slot = now;  // re-routed meanwhile: announce the new owner
        }
    }
    void Leave() { m_word.store(0, std::memory_order_release); }

    // Any thread.
    DeviceCall Current() const { return Decode(m_word.load(std::memory_order_acquire)); }

private:
    friend bool WaitForDeviceCallsToLeave(const DeviceSlotSet&, std::chrono::milliseconds, DeviceCall*);

    static constexpr uint64_t kInside = uint64_t{1} << 17;
    static constexpr uint64_t kOut = uint64_t{1} << 16;
    uint64_t Encode(int32_t slot, uint8_t port, bool out) {
        // The count makes each call's word differ from the last one's, so a
        // waiter can tell a new call into the same slot from the old one.
        return uint64_t{++m_calls} << 32 | kInside | (out ? kOut : 0) | uint64_t{port} << 8 |
               static_cast<uint8_t>(slot);
    }
    static DeviceCall Decode(uint64_t word) {
        if ((word & kInside) == 0) return {};
        return {true, (word & kOut) != 0, static_cast<int>(word & 0xFF), static_cast<int>(word >> 8 & 0xFF)};
    }

    std::atomic<uint64_t> m_word{0};
    uint32_t m_calls = 0;  // the owner's alone
};

// Host side, after it has changed the port maps: waits until no machine is
// inside a call into one of `slots` that began before the change. False
// after `bound` with one such call left in *stuck (when given).
bool WaitForDeviceCallsToLeave(const DeviceSlotSet& slots, std::chrono::milliseconds bound,
                               DeviceCall* stuck = nullptr);
