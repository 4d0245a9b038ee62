// Run control on a real worker thread, against the real 8085. Also run under
// ThreadSanitizer.
#include "shell/document.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "devices/device_tables.h"
#include "machine/device_error.h"
#include "platform/message_box.h"
#include "platform/sleep.h"
#include "shell/command_ids.h"
#include "shell/device_error_box.h"
#include "doc_test_support.h"

namespace {
std::atomic<int> g_sleeps{0};
void CountSleep(int) { ++g_sleeps; }

class RunWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sleeps = 0;
        SetSleepHook(&CountSleep);
        SetMessageBoxHook([this](const QString& text) { messages << text; });
        doc = std::make_unique<COrvelDoc>();
        view = std::make_unique<RecordingView>(*doc);
    }
    void TearDown() override {
        if (doc) doc->OnCloseDocument();
        view.reset();
        doc.reset();
        SetSleepHook(nullptr);
        SetMessageBoxHook(nullptr);
    }
    void SetBreakpoint(uint16_t address, uint8_t state) {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[address] = state;
    }
    void SetPc(uint16_t pc) {
        MachineLock lock = doc->LockMachine();
        lock.Machine().m_PC = pc;
    }
    uint16_t Pc() {
        MachineLock lock = doc->LockMachine();
        return lock.Machine().m_PC;
    }
    uint32_t Ticks() {
        MachineLock lock = doc->LockMachine();
        return lock.Machine().m_ticks;
    }
    uint32_t Hits(uint16_t address) {
        MachineLock lock = doc->LockMachine();
        return lock.HitCounts()[address];
    }
    // Waits for the worker to stop at an active breakpoint and for the refresh
    // it posts to reach the views.
    bool WaitForBreakpointStop(int stops) {
        return QTest::qWaitFor([&] { return view->AtBreakpointUpdates() >= stops; }, 20000) &&
               QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0; }, 5000);
    }
    QString ListRow(int row) {
        QTreeWidgetItem* item = doc->m_breakPointsDlg.m_list->topLevelItem(row);
        return item ? item->text(0) + " " + item->text(1) + " " + item->text(2) : QString();
    }

    QStringList messages;
    std::unique_ptr<COrvelDoc> doc;
    std::unique_ptr<RecordingView> view;
};

// 2000: NOP; 2001: JMP 2000
void LoadNopLoop(COrvelDoc& doc) { Poke(doc, 0x2000, {0x00, 0xC3, 0x00, 0x20}); }

TEST_F(RunWorkerTest, AnActiveBreakpointStopsTheLoopThereCountOneThenTwo) {
    LoadNopLoop(*doc);
    SetBreakpoint(0x2001, BP_ACTIVE);
    SetPc(0x2000);
    doc->OnRun();
    EXPECT_TRUE(QueryCommandUi({doc.get()}, ID_RUN).checked || doc->m_bRunRequested == 0);
    ASSERT_TRUE(WaitForBreakpointStop(1));
    EXPECT_EQ(Pc(), 0x2001);
    EXPECT_EQ(Hits(0x2001), 1u);
    EXPECT_EQ(doc->m_bRunRequested, 0);
    EXPECT_FALSE(QueryCommandUi({doc.get()}, ID_RUN).checked);

    // The refresh ran on the GUI thread: list first, then the views with the
    // at-breakpoint flag up and the run no longer requested.
    const UpdateSeen& first = view->seen.back();
    EXPECT_EQ(first.atBreakpoint, 1);
    EXPECT_EQ(first.followPc, 0);
    EXPECT_EQ(first.runRequested, 0);
    EXPECT_EQ(first.listRows, 1);
    EXPECT_EQ(first.pc, 0x2001);
    EXPECT_EQ(ListRow(0), "2001 Active 1");
    EXPECT_EQ(doc->m_bAtBreakpoint, 0);

    doc->OnRun();  // executes the JMP first, stops on the next arrival
    ASSERT_TRUE(WaitForBreakpointStop(2));
    EXPECT_EQ(Pc(), 0x2001);
    EXPECT_EQ(Hits(0x2001), 2u);
    EXPECT_EQ(ListRow(0), "2001 Active 2");
}

TEST_F(RunWorkerTest, ARunStartedOnAnActiveBreakpointExecutesItFirst) {
    LoadNopLoop(*doc);
    SetBreakpoint(0x2001, BP_ACTIVE);
    SetPc(0x2001);
    doc->OnRun();
    ASSERT_TRUE(WaitForBreakpointStop(1));
    EXPECT_EQ(Pc(), 0x2001);
    EXPECT_EQ(Hits(0x2001), 1u);
    EXPECT_EQ(Ticks(), 10u + 4u);  // JMP, NOP
}

TEST_F(RunWorkerTest, ADisabledBreakpointOnlyCounts) {
    // 2000: MVI B,10; 2002: DCR B; 2003: JNZ 2002; 2006: JMP 2006
    Poke(*doc, 0x2000, {0x06, 0x0A, 0x05, 0xC2, 0x02, 0x20, 0xC3, 0x06, 0x20});
    SetBreakpoint(0x2002, BP_DISABLED);
    SetBreakpoint(0x2006, BP_ACTIVE);
    SetPc(0x2000);
    doc->OnRun();
    ASSERT_TRUE(WaitForBreakpointStop(1));
    EXPECT_EQ(Hits(0x2002), 10u);
    EXPECT_EQ(ListRow(0), "2002 Disabled 10");
    EXPECT_EQ(ListRow(1), "2006 Active 1");
}

TEST_F(RunWorkerTest, RunPressedToStopRefreshesWithoutFlagsAndRebuildsTheList) {
    Poke(*doc, 0x2000, {0xC3, 0x00, 0x20});  // JMP 2000
    SetBreakpoint(0x2000, BP_DISABLED);
    SetPc(0x2000);
    doc->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Hits(0x2000) > 1000; }, 20000));
    doc->OnRun();
    EXPECT_EQ(doc->m_bRunRequested, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    ASSERT_FALSE(view->seen.empty());
    EXPECT_EQ(view->seen.back().followPc, 0);
    EXPECT_EQ(view->seen.back().atBreakpoint, 0);
    EXPECT_EQ(view->seen.back().listRows, 0) << "the views are updated before the list is rebuilt";
    EXPECT_EQ(ListRow(0), QStringLiteral("2000 Disabled %1").arg(Hits(0x2000)));
}

TEST_F(RunWorkerTest, RunPressedThreeTimesLeavesOneWorker) {
    Poke(*doc, 0x2000, {0xC3, 0x00, 0x20});
    SetPc(0x2000);
    for (int round = 0; round < 50; ++round) {
        doc->OnRun();
        doc->OnRun();
        doc->OnRun();
        EXPECT_EQ(doc->m_bRunRequested, 1);
        doc->OnRun();
    }
    EXPECT_EQ(doc->PeakWorkerCount(), 1);
    EXPECT_EQ(doc->m_bRunning, 0);
}

namespace devices {
std::atomic<int> resets{0};
void CountReset() { ++resets; }
}  // namespace devices

TEST_F(RunWorkerTest, ResetDuringARunGoesOnFromZeroAfterTestingTheBreakpointThere) {
    DeviceTable[5].gReset.store(&devices::CountReset);
    DeviceTable[5].loaded.store(1);
    devices::resets = 0;
    Poke(*doc, 0x2000, {0xC3, 0x00, 0x20});  // JMP 2000; memory below is NOPs
    SetPc(0x2000);

    // A disabled breakpoint at 0: counted once on the way back from reset, the
    // run goes on through the NOPs into the loop.
    SetBreakpoint(0x0000, BP_DISABLED);
    doc->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ticks() > 10000; }, 20000));
    doc->OnProgramReset();
    EXPECT_EQ(devices::resets, 1);
    EXPECT_EQ(view->seen.back().followPc, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pc() == 0x2000 && Ticks() > 0x2000 * 4; }, 20000));
    EXPECT_EQ(doc->m_bRunRequested, 1);
    EXPECT_EQ(Hits(0x0000), 1u);

    // An active one stops the run there before anything runs.
    SetBreakpoint(0x0000, BP_ACTIVE);
    doc->OnProgramReset();
    ASSERT_TRUE(WaitForBreakpointStop(1));
    EXPECT_EQ(Pc(), 0x0000);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_EQ(Hits(0x0000), 2u);
    EXPECT_EQ(devices::resets, 2);

    DeviceTable[5].loaded.store(0);
    DeviceTable[5].gReset.store(nullptr);
}

namespace devices {
COrvelDoc* stopFrom = nullptr;
// A device whose reset lets the user act (a nested event loop would): here
// the Run command that stops the run, which joins the worker.
void StopTheRunOnReset() { stopFrom->OnRun(); }
}  // namespace devices

TEST_F(RunWorkerTest, ARunStoppedFromADeviceResetDoesNotDeadlock) {
    devices::stopFrom = doc.get();
    DeviceTable[6].gReset.store(&devices::StopTheRunOnReset);
    DeviceTable[6].loaded.store(1);
    LoadNopLoop(*doc);
    SetPc(0x2000);
    doc->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ticks() > 1000; }, 20000));
    doc->OnProgramReset();
    EXPECT_EQ(doc->m_bRunRequested, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Pc(), 0x0000);
    DeviceTable[6].loaded.store(0);
    DeviceTable[6].gReset.store(nullptr);
}

TEST_F(RunWorkerTest, ClosingDuringARunEndsTheWorkerAndDropsItsPendingRefresh) {
    LoadNopLoop(*doc);
    SetPc(0x2000);
    doc->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 1; }, 5000));
    doc->OnCloseDocument();
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(doc->m_bRunRequested, 0);

    // A stop at a breakpoint whose refresh is still queued when the document goes.
    auto other = std::make_unique<COrvelDoc>();
    RecordingView otherView(*other);
    LoadNopLoop(*other);
    {
        MachineLock lock = other->LockMachine();
        lock.BreakpointStates()[0x2001] = BP_ACTIVE;
        lock.Machine().m_PC = 0x2000;
    }
    other->OnRun();
    other->WaitForWorker();  // stopped, refresh posted, GUI thread not yet back in its loop
    other->OnCloseDocument();
    other.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(otherView.seen.empty());
}

TEST_F(RunWorkerTest, PacingPausesOneMillisecondPerDelayOfTStates) {
    // All-zero memory is NOPs of 4 T-states; the active breakpoint ends the run.
    struct Case {
        int delay;
        bool noDelay;
        uint16_t stopAt;
        int sleeps;
    } cases[] = {
        {0, false, 1000, 1000},      // a pause after every instruction
        {16000, false, 40010, 10},   // after each 4001 NOPs (16004 > 16000)
        {16000, true, 40010, 0},     // never
        {50000, false, 12501, 1},
    };
    for (const Case& c : cases) {
        COrvelDoc paced;
        RecordingView pacedView(paced);
        paced.m_speedDlg.m_slider->setValue(c.delay);
        if (c.noDelay) paced.m_speedDlg.m_noDelayButton->click();
        {
            MachineLock lock = paced.LockMachine();
            lock.BreakpointStates()[c.stopAt] = BP_ACTIVE;
        }
        g_sleeps = 0;
        paced.OnRun();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pacedView.AtBreakpointUpdates() == 1; }, 20000)) << c.delay;
        paced.WaitForWorker();
        EXPECT_EQ(g_sleeps.load(), c.sleeps) << "delay " << c.delay << (c.noDelay ? " no delay" : "");
        EXPECT_EQ(paced.LockMachine().Machine().m_ticks, 4u * c.stopAt);
    }
}

TEST_F(RunWorkerTest, AWorkerThatCannotStartSaysSoAndLeavesRunUnrequested) {
    COrvelDoc::SetFailWorkerStartForTests(true);
    doc->OnRun();
    COrvelDoc::SetFailWorkerStartForTests(false);
    EXPECT_EQ(doc->m_bRunRequested, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(QueryCommandUi({doc.get()}, ID_RUN).checked);
    // The next Run starts a worker as usual.
    LoadNopLoop(*doc);
    SetBreakpoint(0x2001, BP_ACTIVE);
    SetPc(0x2000);
    doc->OnRun();
    ASSERT_TRUE(WaitForBreakpointStop(1));
}

TEST_F(RunWorkerTest, ADeviceErrorDuringARunComesUpOnTheGuiThread) {
    InstallDeviceErrorMessageBox();
    const Qt::HANDLE guiThread = QThread::currentThreadId();
    Qt::HANDLE shownOn = nullptr;
    SetMessageBoxHook([&](const QString& text) {
        messages << text;
        shownOn = QThread::currentThreadId();
    });
    // LXI SP,F000h; EI; 2004: JMP 2004, with INTR held high and no usable instruction.
    Poke(*doc, 0x2000, {0x31, 0x00, 0xF0, 0xFB, 0xC3, 0x04, 0x20});
    SetPc(0x2000);
    StoreInterruptWord(IntrOpcode, 0x00);
    StoreInterruptWord(Intr, 1000000);
    doc->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 20000));
    doc->OnRun();
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
    SetDeviceErrorHook(nullptr);
    EXPECT_EQ(messages[0], kDeviceErrorText);
    EXPECT_EQ(shownOn, guiThread);
}

TEST_F(RunWorkerTest, RepeatedDeviceErrorsDuringARunQueueOneBoxAtATime) {
    InstallDeviceErrorMessageBox();
    // 2000: EI; JMP 2000, with INTR held high and no usable instruction: every
    // pass through the loop raises the error again.
    Poke(*doc, 0x2000, {0xFB, 0xC3, 0x00, 0x20});
    SetPc(0x2000);
    StoreInterruptWord(IntrOpcode, 0x00);
    StoreInterruptWord(Intr, 1000000);
    doc->OnRun();
    // Let many errors happen without handling events, as while a box is up.
    QDeadlineTimer deadline(20000);
    while (Ticks() < 200000 && !deadline.hasExpired()) QThread::yieldCurrentThread();
    doc->OnRun();
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    SetDeviceErrorHook(nullptr);
    // A box for each would nest one modal loop inside the next without end.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RunWorkerTest, GuiEditsDuringARunAreSerialisedWithTheWorker) {
    // 2000: INX H; JMP 2000, with a disabled breakpoint counting every loop.
    Poke(*doc, 0x2000, {0x23, 0xC3, 0x00, 0x20});
    SetBreakpoint(0x2000, BP_DISABLED);
    SetPc(0x2000);
    doc->OnRun();
    for (int i = 0; i < 200; ++i) {
        doc->OnTraceInto();
        doc->m_cursorAddress = 0x2000;
        doc->OnGoToCursor();
        {
            MachineLock lock = doc->LockMachine();
            lock.HitCounts()[0x2000] = 0;  // the CPU view's zeroing
            lock.Machine().m_memory.PokeByte(0x3000, static_cast<uint8_t>(i));
            lock.BreakpointStates()[0x2001] = (i & 1) ? BP_DISABLED : BP_NONE;
        }
        doc->RefreshBreakpointList();
        if (i % 50 == 0) doc->OnProgramReset(), doc->OnGoToCursor();
    }
    EXPECT_EQ(doc->m_bRunRequested, 1);
    doc->OnRun();
    EXPECT_EQ(doc->m_bRunning, 0);
}
}  // namespace
