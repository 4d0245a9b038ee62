// COrvelDoc: one open document is one emulated 8085 with its memory, its
// breakpoint and hit-count tables, the colours its views draw with, the flags
// that run control and the views share, its speed and breakpoint-list dialogs,
// and the worker thread that runs it.
//
// Threads: everything here runs on the GUI thread but the run worker
// (RunThreadProc). The machine, m_breakpointState and m_hitCount are reached
// from outside only through LockMachine() or, on the GUI thread, the bounded
// TryLockMachine() and LockMachineForPicture(), whose guards hand them out.
// Never call OnRun, OnCloseDocument or WaitForWorker while holding that lock.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "machine/machine.h"
#include "platform/command_target.h"
#include "platform/document_base.h"
#include "shell/breakpoints_dlg.h"
#include "shell/color_scheme.h"
#include "shell/machine_lock.h"
#include "shell/speed_dlg.h"

enum BreakpointState : uint8_t { BP_NONE = 0, BP_ACTIVE = 1, BP_DISABLED = 2 };

inline constexpr int kMemoryImageMaxLoad = 65536;
inline constexpr int kMemoryImageSaveSize = 8192;
// The largest file a save over the document's own file keeps whole: all of
// it is read and written again. A larger one is refused, never cut.
inline constexpr qint64 kMemoryImageMaxKeptFile = qint64{64} << 20;
// How long a stop, a new Run or a close waits for the worker before the user
// is told which device does not answer.
inline constexpr std::chrono::milliseconds kWorkerStopGrace{3000};
// The run worker's batch of steps made under one hold of the machine gate, in
// T-states. Small enough that a GUI edit waits well under a millisecond, large
// enough that the lock costs nothing per instruction. Every instruction takes
// at least 4 T-states, so this bounds a batch to 5000 instructions.
inline constexpr uint32_t kBatchTicks = 20000;

class COrvelDoc : public DocumentBase, public CommandTarget {
    Q_OBJECT
public:
    COrvelDoc();
    ~COrvelDoc() override;

    // File New: the next title of Machine1, Machine2...
    bool OnNewDocument();
    // File Open and Save: the memory image. On failure a message names the file
    // and the reason, and false is returned; only regular files are read, and a
    // failed save leaves the old file byte for byte as it was.
    // A save over the document's own file (IsSameFile with its path) writes the
    // image over the file's first 8192 bytes and keeps the rest as it is on
    // the disk at that moment; any other file becomes the 8192-byte image.
    bool OnOpenDocument(const QString& path);
    bool OnSaveDocument(const QString& path);
    // The image's bytes in and out (no messages): the first 65536 bytes of
    // `image` go to address 0 on; the save (also what goes to the parallel port)
    // is the 8192 bytes of the ROM region.
    void LoadImage(const QByteArray& image);
    // Empty when the running machine did not answer in time.
    QByteArray SaveImage();
    // Ends the run worker; the caller then deletes the document. False when
    // the worker has not come back kWorkerStopGrace after the stop request
    // (inside a device that does not answer): the caller asks the user, and
    // either quits or abandons the worker (AbandonWorker) and never deletes
    // the document.
    bool OnCloseDocument();

    void RefreshBreakpointList();
    void OnCopyBinaryToLpt();

    // Run control.
    void OnRun();
    void OnUpdateRun(CommandUi& ui);
    void OnTraceInto();
    void OnGoToCursor();
    void OnProgramReset();
    void OnBreakpointsDialog();
    void OnUpdateBreakpointsDialog(CommandUi& ui);
    void OnEmulationSpeed();
    void OnUpdateEmulationSpeed(CommandUi& ui);

    // The only ways to the machine and the breakpoint and hit-count tables.
    // LockMachine waits as long as it takes (tests, a document no worker has
    // run yet); the GUI thread uses the bounded two and tests their lock:
    // TryLockMachine for an action that changes the machine (on failure,
    // TellMachineNotAnswering), LockMachineForPicture for what only reads it
    // to show it (on failure the picture stays as it was).
    [[nodiscard]] MachineLock LockMachine() { return MachineLock(m_gate, m_machine, m_breakpointState, m_hitCount); }
    [[nodiscard]] MachineLock TryLockMachine() {
        return MachineLock(m_gate, m_machine, m_breakpointState, m_hitCount, kActionLockWait,
                           LockPatience::WholeBound);
    }
    [[nodiscard]] MachineLock LockMachineForPicture() {
        return MachineLock(m_gate, m_machine, m_breakpointState, m_hitCount, kPictureLockWait,
                           LockPatience::GiveUpInsideDevice);
    }
    // Tells the user that an action could not reach the machine in time.
    static void TellMachineNotAnswering();
    // Joins the worker, if one was started. GUI thread.
    void WaitForWorker();
    // Asks the worker to stop and joins it if it ends within `bound`; true
    // when no worker is left.
    bool StopWorker(std::chrono::milliseconds bound);
    // The device call the machine is inside, without the lock: what a worker
    // that does not come back is waiting for.
    DeviceCall CurrentDeviceCall() const { return m_machine.CurrentDeviceCall(); }
    // Lets a worker that does not come back go on alone: the document must
    // live as long as the process from here on.
    void AbandonWorker();
    bool HasAbandonedWorker() const { return m_abandoned; }
    // Workers abandoned in this process: the program then ends without
    // waiting for them or releasing what they may be using.
    static int AbandonedWorkerCount();
    // The most workers that ever ran this document's machine at once.
    int PeakWorkerCount() const { return m_peakWorkers.load(); }

    // Tests make the next worker start fail as a thread that cannot be made.
    static void SetFailWorkerStartForTests(bool fail);

signals:
    // A stop or a new Run found the worker still inside a device after
    // kWorkerStopGrace.
    void WorkerNotAnswering();

public:
    ColorScheme m_colors;
    std::atomic<int32_t> m_bAtBreakpoint{0};
    uint16_t m_cursorAddress = 0;
    std::atomic<int32_t> m_bRunning{0};
    int32_t m_stepResult = 0;
    std::atomic<int32_t> m_bFollowPc{0};
    std::atomic<int32_t> m_bRunRequested{0};
    CSpeedDlg m_speedDlg;
    CBreakPointsDlg m_breakPointsDlg;
    std::atomic<int32_t> m_bResetting{0};

private:
    // Reached from outside only through LockMachine(), TryLockMachine() and
    // LockMachineForPicture().
    CMachine m_machine;
    uint32_t m_hitCount[65536];
    uint8_t m_breakpointState[65536];  // BreakpointState values

    void RunThreadProc();
    void OnWorkerStoppedAtBreakpoint();
    void RaiseFollowPcAndUpdate();

    MachineGate m_gate;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};  // set by the worker as its last act
    bool m_abandoned = false;
    std::atomic<uint32_t> m_resetCount{0};  // Program resets so far; the worker re-tests PC after one
    std::atomic<int> m_liveWorkers{0};
    std::atomic<int> m_peakWorkers{0};
};
