// A user's session with the real program and its real views, through key and
// mouse events only: open an example image, walk the CPU view's cursor to an
// instruction, set a breakpoint there, run to it, type a byte into a memory
// view, assemble a line, reset and trace over LXI SP.
//
// With ORVEL_SCREENSHOT_DIR set, the machine window is saved there as it
// opens and as it stops at the breakpoint (run under Xvfb to look at them).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTreeWidget>

#include <cstdlib>

#include "tests/shell/app_test_support.h"
#include "views/cpu_view.h"
#include "views/memory_view.h"
#include "views/pane_factory.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

class ViewsEndToEnd : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(m_started);
        CChildFrame::SetPaneFactory(CreateMachinePane);
    }

    // A key as the user presses it: to the widget that has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget*>(Frame()), key, modifiers);
    }
    // A key that opens a modal prompt; `typed` goes after what it holds, then Enter.
    void KeyIntoPrompt(Qt::Key key, const QString& typed) {
        AnswerModal([&] { Key(key); },
                    [&](QDialog* dialog) {
                        QWidget* edit = dialog->focusWidget();
                        QTest::keyClicks(edit, typed);
                        QTest::keyClick(edit, Qt::Key_Return);
                    });
    }
    void Click(int pane) {
        // A window manager hands the activation back to the main window when
        // a prompt closes; the offscreen platform has none.
        if (!QApplication::activeWindow()) Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        QTest::mouseClick(PaneWidget(pane), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Active()->GetActivePane() == Active()->GetPane(pane); }, 2000));
    }
    // What pane `index` draws now, as recorded.
    CTextRecorder Drawn(int index) {
        auto* view = static_cast<CMachineView*>(PaneWidget(index));
        CTextRecorder recorder;
        QImage frame;
        view->SetTextRecorder(&recorder);
        view->DrawFrame(frame);
        view->SetTextRecorder(nullptr);
        return recorder;
    }
    void Screenshot(const char* name) {
        const char* dir = std::getenv("ORVEL_SCREENSHOT_DIR");
        if (!dir) return;
        QApplication::processEvents();
        Active()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
    }
    CCpuView* Cpu() { return static_cast<CCpuView*>(PaneWidget(kPaneCpu)); }
};

// Of two machine windows, only the active one's active pane shows the active
// cursor colours; a click on the other window swaps them.
TEST_F(ViewsEndToEnd, OnlyTheActiveWindowShowsTheActiveCursor) {
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active() != nullptr; }, 5000));
    CChildFrame* first = Active();
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active() != nullptr && Active() != first; }, 5000));
    CChildFrame* second = Active();
    auto view = [](CChildFrame* frame, int pane) {
        return static_cast<CMachineView*>(frame->GetPane(pane)->PaneWidget());
    };
    EXPECT_FALSE(view(first, kPaneCpu)->IsActiveView());
    EXPECT_TRUE(view(second, kPaneCpu)->IsActiveView());

    // The first window's lower memory pane: that window and pane become active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    QTest::mouseClick(view(first, kPaneMemoryLower), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active() == first; }, 2000));
    EXPECT_TRUE(view(first, kPaneMemoryLower)->IsActiveView());
    EXPECT_FALSE(view(first, kPaneCpu)->IsActiveView());
    EXPECT_FALSE(view(second, kPaneCpu)->IsActiveView());

    // A modal prompt over the program leaves the active window's cursor active.
    AnswerModal([&] { Key(Qt::Key_5); }, [](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(view(first, kPaneMemoryLower)->IsActiveView());
}

TEST_F(ViewsEndToEnd, BreakpointRunEditAssembleAndTrace) {
    // File Open with Ctrl+O; the file dialog answers the example's path.
    m_nextFileName = QStringLiteral(ORVEL_EXAMPLES_DIR "/rst55_counter.bin");
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active() != nullptr; }, 5000));
    COrvelDoc* doc = Active()->GetDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Active()));
    ASSERT_EQ(Active()->GetActivePane(), Active()->GetPane(kPaneCpu));
    EXPECT_EQ(Drawn(kPaneCpu).RowText(0, 22), "ROM:0000->31 00 00    ");
    Screenshot("machine_window_opened.png");

    // 0000 LXI SP; 0003 MVI B; 0005 MVI A; 0007 SIM; 0008 EI: four rows down.
    Click(kPaneCpu);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(Cpu()->CursorAddress(), 0x0008);
    Key(Qt::Key_F2);
    EXPECT_EQ(doc->LockMachine().BreakpointStates()[0x0008], BP_ACTIVE);

    Key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0 && doc->m_bRunRequested.load() == 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_breakPointsDlg.m_list->topLevelItemCount() == 1; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(doc->LockMachine().Machine().m_PC, 0x0008);
    const CTextRecorder cpu = Drawn(kPaneCpu);
    EXPECT_EQ(cpu.RowText(4, 12), "ROM:0008->FB");
    EXPECT_EQ(Cpu()->CursorRow(), 4);
    EXPECT_EQ(cpu.At(0, 4)->back, doc->m_colors.crCursorBack);
    EXPECT_NE(Drawn(kPaneRegisters).Find("PC:0008:00008"), nullptr);
    EXPECT_EQ(doc->m_breakPointsDlg.m_list->topLevelItem(0)->text(0), "0008");
    EXPECT_EQ(doc->m_breakPointsDlg.m_list->topLevelItem(0)->text(2), "1");
    Screenshot("machine_window_at_breakpoint.png");

    // The upper memory view: 4096 bytes on, then 5 typed as "55": decimal 55.
    // Only the active view shows its cursor in the active pair.
    Click(kPaneMemoryUpper);
    EXPECT_EQ(Drawn(kPaneCpu).At(0, 4)->back, doc->m_colors.crInactiveCursorBack);
    EXPECT_EQ(Drawn(kPaneMemoryUpper).At(5, 0)->back, doc->m_colors.crCursorBack);
    EXPECT_EQ(Drawn(kPaneMemoryLower).At(5, 0)->back, doc->m_colors.crInactiveCursorBack);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(static_cast<CMemoryView*>(PaneWidget(kPaneMemoryUpper))->Position().CursorAddress(), 0x1000);
    KeyIntoPrompt(Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(Peek(*doc, 0x1000), 55);
    EXPECT_EQ(Drawn(kPaneMemoryUpper).RowText(0, 7), "1000 37");

    // Back in the CPU view, its cursor still on 0008: N, "op", Enter.
    Click(kPaneCpu);
    KeyIntoPrompt(Qt::Key_N, QStringLiteral("op"));
    EXPECT_EQ(Peek(*doc, 0x0008), 0x00);
    EXPECT_EQ(Cpu()->CursorAddress(), 0x0009);
    EXPECT_EQ(Drawn(kPaneCpu).RowText(4, 12), "ROM:0008->00");

    // Program reset, then F7 over LXI SP,0000h: both stack views show SP first.
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(doc->LockMachine().Machine().m_PC, 0x0000);
    Key(Qt::Key_F7);
    EXPECT_EQ(doc->LockMachine().Machine().m_SP, 0x0000);
    EXPECT_EQ(Drawn(kPaneStackLower).RowText(0, 10), "STACK:0000");
    EXPECT_EQ(Cpu()->CursorAddress(), 0x0003);
}

}  // namespace
