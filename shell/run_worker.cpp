// Run control: the Run command and the worker thread that steps a document's
// machine until Run is pressed again, an active breakpoint is reached or the
// document closes.
#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/gui_thread_call.h"
#include "platform/message_box.h"
#include "platform/sleep.h"
#include "shell/document.h"

namespace {
// The machine's batch counts every arrival at a non-zero state and stops at
// its stop state: the breakpoint table's own values.
static_assert(BP_NONE == 0 && BP_ACTIVE == CMachine::kBreakpointStop && BP_DISABLED != BP_ACTIVE);

std::atomic<bool> g_failWorkerStart{false};
std::atomic<int> g_abandonedWorkers{0};
}  // namespace

void COrvelDoc::SetFailWorkerStartForTests(bool fail) { g_failWorkerStart.store(fail); }

void COrvelDoc::WaitForWorker() {
    if (m_worker.joinable()) m_worker.join();
}

bool COrvelDoc::StopWorker(std::chrono::milliseconds bound) {
    m_bRunRequested.store(0);
    if (!m_worker.joinable()) return true;
    // Polled rather than joined: a worker inside a device that never returns
    // must not take the GUI thread with it.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!m_workerDone.load()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_worker.join();
    return true;
}

void COrvelDoc::AbandonWorker() {
    if (!m_worker.joinable() || m_abandoned) return;
    m_abandoned = true;
    g_abandonedWorkers.fetch_add(1);
    m_worker.detach();
}

int COrvelDoc::AbandonedWorkerCount() { return g_abandonedWorkers.load(); }

void COrvelDoc::OnRun() {
    if (m_abandoned) return;  // its worker still owns the machine
    if (m_bRunRequested.load() == 0) {
        // A worker still finishing its last pass after a stop request is joined
        // first: never two workers on one machine.
        if (!StopWorker(kWorkerStopGrace)) {
            emit WorkerNotAnswering();
            return;
        }
        m_bRunRequested.store(1);
        m_workerDone.store(false);
        try {
            if (g_failWorkerStart.load())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            m_worker = std::thread([this] { RunThreadProc(); });
        } catch (const std::system_error& error) {
            m_bRunRequested.store(0);
            m_workerDone.store(true);
            ShowMessageBox(QStringLiteral("The program cannot be run: no thread could be started.\n%1")
                               .arg(QString::fromLocal8Bit(error.what())));
        }
        return;
    }
    // Stop: the worker ends after the pass it is in; wait for it so the views
    // and the list show the machine as it stopped.
    if (!StopWorker(kWorkerStopGrace)) {
        emit WorkerNotAnswering();
        return;
    }
    UpdateAllViews();
    RefreshBreakpointList();
}

void COrvelDoc::OnWorkerStoppedAtBreakpoint() {
    // Posted by the worker; runs on the GUI thread. List first, then the views
    // with m_bAtBreakpoint raised.
    RefreshBreakpointList();
    m_bAtBreakpoint.store(1);
    UpdateAllViews();
    m_bAtBreakpoint.store(0);
}

void COrvelDoc::RunThreadProc() {
    const int live = m_liveWorkers.fetch_add(1) + 1;
    for (int peak = m_peakWorkers.load(); live > peak && !m_peakWorkers.compare_exchange_weak(peak, live);) {
    }
    m_bRunning.store(1);

    m_gate.LockForRun();
    uint32_t pauseMark = m_machine.m_ticks;
    uint32_t resetsSeen = m_resetCount.load();
    m_gate.UnlockForRun();

    bool running = true;
    while (running) {
        bool pause = false;
        bool atBreakpoint = false;
        bool resetting = false;

        m_gate.LockForRun();
        // Read once a batch: a Program reset waits for the gate anyway, and a
        // new speed takes effect within a batch.
        const bool paced = m_speedDlg.m_bNoDelay.load(std::memory_order_relaxed) == 0;
        const uint32_t delay = static_cast<uint32_t>(m_speedDlg.m_delay.load(std::memory_order_relaxed));
        resetting = m_bResetting.load(std::memory_order_relaxed) != 0;
        // After a Program reset the new PC is tested before anything runs
        // there, so an active breakpoint at 0 stops the run at once.
        bool stepFirst = true;
        if (!resetting) {
            const uint32_t resets = m_resetCount.load(std::memory_order_relaxed);
            stepFirst = resets == resetsSeen;
            resetsSeen = resets;
        }
        const uint32_t batchStart = m_machine.m_ticks;
        // One comparison a pass ends the batch both at its T-state budget and
        // at the first instruction that takes the T-states since the last pause
        // above the delay; whether that was a pause is decided after the loop.
        uint32_t limit = kBatchTicks;
        if (paced) {
            const uint32_t sinceMark = batchStart - pauseMark;
            limit = sinceMark > delay ? 0 : std::min(limit, delay - sinceMark);
        }
        if (!resetting &&
            m_machine.RunBatch(limit, stepFirst, m_breakpointState, m_hitCount, m_bRunRequested) ==
                CMachine::BatchEnd::Breakpoint) {
            m_bRunRequested.store(0, std::memory_order_relaxed);
            atBreakpoint = true;
        }
        const uint32_t ticks = m_machine.m_ticks;
        if (!resetting && paced && ticks - pauseMark > delay) {
            pause = true;
            pauseMark = ticks;
        }
        m_gate.UnlockForRun();

        if (atBreakpoint)
            PostToGuiThread(this, [this] { OnWorkerStoppedAtBreakpoint(); });
        if (pause) SleepMs(1);
        if (resetting) {
            while (m_bResetting.load() && m_bRunRequested.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        running = m_bRunRequested.load(std::memory_order_relaxed) == 1;
        // Let a waiting GUI edit in before the next batch.
        while (running && m_gate.HasWaiters()) std::this_thread::yield();
    }

    m_bRunning.store(0);
    m_liveWorkers.fetch_sub(1);
    m_workerDone.store(true);
}
