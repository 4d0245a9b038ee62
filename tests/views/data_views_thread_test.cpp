// The registers, memory and stack views repainting, moving and ticking their
// clock while a run goes on, then the update after a stop at a breakpoint.
// Also run under ThreadSanitizer: the views may read the machine only under
// the document's machine lock.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "data_view_fixture.h"
#include "shell/command_ids.h"
#include "views/memory_view.h"
#include "views/registers_view.h"
#include "views/stack_view.h"

namespace {

uint32_t Ticks(COrvelDoc& doc) { return doc.LockMachine().Machine().m_ticks; }

TEST(DataViewsDuringARun, RepaintMoveAndTickWhileTheWorkerSteps) {
    COrvelDoc doc;
    doc.LockMachine().Machine().Reset();
    // 0000: JMP 2000h. 2000: LXI SP,FFF0h; loop: PUSH B; POP B; INX B;
    // MOV A,C; STA 3000h; JMP loop.
    Poke(doc, 0x0000, {0xC3, 0x00, 0x20});
    Poke(doc, 0x2000, {0x31, 0xF0, 0xFF, 0xC5, 0xC1, 0x03, 0x79, 0x32, 0x00, 0x30, 0xC3, 0x03, 0x20});

    // Not shown: each drawing below is the one a paint makes, into the view's
    // frame, without the platform's blit (whose image threads ThreadSanitizer
    // cannot see into).
    CMemoryView memory(doc, nullptr);
    CStackView stack(doc, nullptr);
    CRegistersView registers(doc, nullptr);
    ASSERT_GT(memory.RowCount(), 0);
    memory.SetPosition(0x3000, 0);
    QImage frames[3];
    int clockTicks = 0;
    QObject::connect(&registers.Clock(), &QTimer::timeout, [&] { ++clockTicks; });

    doc.OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ticks(doc) > 100000; }, 20000));
    for (int i = 0; i < 50; ++i) {
        memory.DrawFrame(frames[0]);
        stack.DrawFrame(frames[1]);
        registers.DrawFrame(frames[2]);
        registers.OnTimer();
        memory.OnCommand(i % 2 ? ID_KEY_DOWN : ID_KEY_UP);
        stack.OnCommand(i % 2 ? ID_KEY_CTRL_DOWN : ID_KEY_CTRL_UP);
        QCoreApplication::processEvents();
    }
    // The real clock ticks at least once during the run. Only a tick after
    // the calls above counts: theirs were microseconds apart, time in which
    // a worker on a busy machine may not have taken a step. A tick may also
    // give up while the worker holds the machine; one that reaches it shows
    // that the machine ran during that period: a rate above zero.
    clockTicks = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return clockTicks > 0 && registers.ClockText() != "0.0000"; }, 20000));
    EXPECT_EQ(registers.ClockText().size(), 6u);
    EXPECT_NE(registers.LastTicks(), 0u);

    // An active breakpoint in the loop stops the run; its update reaches the
    // views on the GUI thread.
    doc.LockMachine().BreakpointStates()[0x2003] = BP_ACTIVE;
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_bRunRequested.load() == 0 && doc.m_bRunning.load() == 0; }, 20000));
    doc.WaitForWorker();
    QCoreApplication::processEvents();
    CTextRecorder recorder;
    registers.SetTextRecorder(&recorder);
    registers.DrawFrame(frames[2]);
    registers.SetTextRecorder(nullptr);
    EXPECT_NE(recorder.Find("PC:2003:08195"), nullptr);
    EXPECT_NE(recorder.Find("SP:FFF0:65520"), nullptr);
}

}  // namespace
