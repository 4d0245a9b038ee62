#include "devices/device_call_word.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Held by the host while it waits, so that no word it looks at is destroyed
// under it; a machine being made or destroyed meanwhile waits at most `bound`.
std::mutex g_registryMutex;
std::vector<const DeviceCallWord*>& Registry() {
    static std::vector<const DeviceCallWord*> words;
    return words;
}
}  // namespace

DeviceCallWord::DeviceCallWord() {
    std::lock_guard lock(g_registryMutex);
    Registry().push_back(this);
}

DeviceCallWord::~DeviceCallWord() {
    std::lock_guard lock(g_registryMutex);
    auto& words = Registry();
    words.erase(std::remove(words.begin(), words.end(), this), words.end());
}

bool WaitForDeviceCallsToLeave(const DeviceSlotSet& slots, std::chrono::milliseconds bound, DeviceCall* stuck) {
    struct Seen {
        const DeviceCallWord* word;
        uint64_t value;
    };
    std::lock_guard lock(g_registryMutex);
    std::vector<Seen> inside;
    for (const DeviceCallWord* word : Registry()) {
        const uint64_t value = word->m_word.load(std::memory_order_seq_cst);
        const DeviceCall call = DeviceCallWord::Decode(value);
        if (call.inside && slots.test(static_cast<std::size_t>(call.slot))) inside.push_back({word, value});
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (int round = 0; !inside.empty(); ++round) {
        // Any other value means that call has returned: a later one announces
        // a new count, and it read the new map.
        std::erase_if(inside, [](const Seen& s) { return s.word->m_word.load(std::memory_order_acquire) != s.value; });
        if (inside.empty()) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            if (stuck) *stuck = DeviceCallWord::Decode(inside.front().value);
            return false;
        }
        // Most calls return within microseconds; a slow device is polled.
        if (round < 64) std::this_thread::yield();
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
