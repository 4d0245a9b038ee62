// One guarded way into a document's running machine. The run worker holds the
// gate around a batch of steps (bounded by a T-state budget); everything the GUI
// thread does to the machine or the breakpoint tables while a run may be going
// on (trace, go to cursor, reset, edits, hit-count zeroing, reading them for
// display) holds a MachineLock. A GUI lock request makes the worker step aside
// at the end of its batch, so an edit waits at most one batch.
#pragma once

#include <atomic>
#include <mutex>

class MachineGate {
public:
    // GUI side (recursive: a locked handler may call another that locks).
    void LockForEdit() {
        m_waiters.fetch_add(1, std::memory_order_relaxed);
        m_mutex.lock();
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
    }
    void UnlockForEdit() { m_mutex.unlock(); }

    // Worker side.
    void LockForRun() { m_mutex.lock(); }
    void UnlockForRun() { m_mutex.unlock(); }
    bool HasWaiters() const { return m_waiters.load(std::memory_order_relaxed) != 0; }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiters{0};
};

class MachineLock {
public:
    explicit MachineLock(MachineGate& gate) : m_gate(&gate) { m_gate->LockForEdit(); }
    ~MachineLock() {
        if (m_gate) m_gate->UnlockForEdit();
    }
    MachineLock(MachineLock&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    MachineLock& operator=(MachineLock&&) = delete;

private:
    MachineGate* m_gate;
};
