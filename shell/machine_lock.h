// One guarded way into a document's running machine. The run worker holds the
// gate around a batch of steps (bounded by a T-state budget); everything the GUI
// thread does to the machine or the breakpoint tables while a run may be going
// on (trace, go to cursor, reset, edits, hit-count zeroing, reading them for
// display) holds a MachineLock. A GUI lock request makes the worker step aside
// at the end of its batch, so an edit waits at most one batch, unless the
// worker is inside a device that does not answer: the GUI thread therefore
// takes the lock with a bound and, when it does not get it, keeps its last
// picture or tells the user that the action was not made.
//
// The lock is also the only way in: it hands out the machine and the
// breakpoint and hit-count tables, so nothing outside the document can read a
// running machine without holding it:
//     MachineLock lock = doc.LockMachine();
//     lock.Machine().m_PC ...; lock.BreakpointStates()[a] ...; lock.HitCounts()[a] ...
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CMachine;

using BreakpointTable = uint8_t[65536];  // BreakpointState values
using HitCountTable = uint32_t[65536];

// The longest the GUI thread waits for a running machine: for a picture
// (a paint, a clock tick, a move of a view), well above one batch; for a
// user's action that changes the machine, long enough for a batch on a busy
// computer, short enough that a window never seems to hang.
inline constexpr std::chrono::milliseconds kPictureLockWait{50};
inline constexpr std::chrono::milliseconds kActionLockWait{1000};

// A picture gives up early when the worker, holding the gate, sits in a
// device call: a device that answers slowly or never would otherwise cost
// every paint the whole bound.
enum class LockPatience { WholeBound, GiveUpInsideDevice };

class MachineGate {
public:
    // GUI side (recursive: a locked handler may call another that locks).
    void LockForEdit() {
        m_waiters.fetch_add(1, std::memory_order_relaxed);
        m_mutex.lock();
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
    }
    // Polled, not a timed lock: the worker steps aside at the end of its
    // batch while a waiter is counted, and plain try_lock is what the thread
    // checkers follow.
    bool TryLockForEdit(std::chrono::milliseconds bound, LockPatience patience) {
        constexpr auto kGiveUpInsideDevice = std::chrono::milliseconds(5);
        m_waiters.fetch_add(1, std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        bool locked = m_mutex.try_lock();
        while (!locked) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited >= bound) break;
            if (patience == LockPatience::GiveUpInsideDevice && waited >= kGiveUpInsideDevice && m_insideDevice &&
                m_insideDevice())
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            locked = m_mutex.try_lock();
        }
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
        return locked;
    }
    void SetInsideDeviceTest(std::function<bool()> insideDevice) { m_insideDevice = std::move(insideDevice); }
    void UnlockForEdit() { m_mutex.unlock(); }

    // Worker side.
    void LockForRun() { m_mutex.lock(); }
    void UnlockForRun() { m_mutex.unlock(); }
    bool HasWaiters() const { return m_waiters.load(std::memory_order_relaxed) != 0; }
    const std::atomic<int>& WaitersWord() const { return m_waiters; }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiters{0};
    std::function<bool()> m_insideDevice;
};

// Neither copied nor moved: LockMachine() hands it out as a temporary that
// initialises the caller's lock in place.
class MachineLock {
public:
    // Waits as long as it takes.
    MachineLock(MachineGate& gate, CMachine& machine, BreakpointTable& states, HitCountTable& hits)
        : m_gate(gate), m_machine(machine), m_states(states), m_hits(hits) {
        m_gate.LockForEdit();
    }
    // Waits at most `bound`; test the lock before using what it hands out.
    MachineLock(MachineGate& gate, CMachine& machine, BreakpointTable& states, HitCountTable& hits,
                std::chrono::milliseconds bound, LockPatience patience)
        : m_gate(gate), m_machine(machine), m_states(states), m_hits(hits),
          m_locked(gate.TryLockForEdit(bound, patience)) {}
    ~MachineLock() {
        if (m_locked) m_gate.UnlockForEdit();
    }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    explicit operator bool() const { return m_locked; }

    // Valid while this lock lives, and only when it holds.
    CMachine& Machine() const { return m_machine; }
    BreakpointTable& BreakpointStates() const { return m_states; }
    HitCountTable& HitCounts() const { return m_hits; }

private:
    MachineGate& m_gate;
    CMachine& m_machine;
    BreakpointTable& m_states;
    HitCountTable& m_hits;
    bool m_locked = true;
};
