// The CPU view drawing and moving while a run goes on, then the picture after
// a stop at a breakpoint. Also run under ThreadSanitizer: the view reads the
// machine and the breakpoint table only under the document's machine lock.
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "shell/command_ids.h"
#include "views/cpu_view.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

TEST(CpuViewDuringARun, DrawsMovesAndTogglesWhileTheWorkerSteps) {
    COrvelDoc doc;
    // 2000: LXI SP,FFF0h; loop: INX B; MOV A,C; STA 2100h; MVI A,0; JMP loop.
    // The STA rewrites memory the view decodes.
    Poke(doc, 0x2000, {0x31, 0xF0, 0xFF, 0x03, 0x79, 0x32, 0x00, 0x21, 0x3E, 0x00, 0xC3, 0x03, 0x20});
    SetPc(doc, 0x2000);

    // Not shown: each drawing is the one a paint makes, into the view's frame,
    // without the platform's blit.
    CCpuView view(doc, nullptr);
    view.resize(kViewWidth, HeightForRows(20));
    QImage frame;
    doc.OnRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.LockMachine().Machine().m_ticks > 100000; }, 20000));
    for (int i = 0; i < 60; ++i) {
        view.DrawFrame(frame);
        view.OnCommand(i % 2 ? ID_KEY_CTRL_DOWN : ID_KEY_CTRL_UP);
        view.FindPrevInstruction(0x2100);
        view.OnCommand(ID_KEY_CTRL_PAGEDOWN);
        // Moves of many instructions, taken under one hold of the lock.
        view.OnCommand(i % 3 == 0 ? ID_KEY_CTRL_END : i % 2 ? ID_KEY_PAGEUP : ID_KEY_PAGEDOWN);
        view.OnCommand(ID_BREAKPOINT_TOGGLE);  // at the cursor row: a run-time edit of the table
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(doc.m_bRunning.load(), 1);

    // An active breakpoint in the loop stops the run; the update after it
    // comes on the GUI thread and shows PC with the mark.
    doc.LockMachine().BreakpointStates()[0x2005] = BP_ACTIVE;
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_bRunRequested.load() == 0 && doc.m_bRunning.load() == 0; }, 20000));
    doc.WaitForWorker();
    QCoreApplication::processEvents();
    EXPECT_EQ(doc.LockMachine().Machine().m_PC, 0x2005);
    CTextRecorder recorder;
    view.SetTextRecorder(&recorder);
    view.SetPosition(0x2003, 0);
    view.DrawFrame(frame);
    EXPECT_EQ(recorder.RowText(1, 10), "RAM:2004  ");
    EXPECT_EQ(recorder.RowText(2, 10), "RAM:2005->");
}

}  // namespace
