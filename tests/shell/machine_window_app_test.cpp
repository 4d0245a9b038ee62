// Machine windows in the real program: F6 and Shift+F6 as keys, Save Layout
// and File New as the main window gives them, the layout file that cannot be
// written, and the About box.
#include <QDir>
#include <QFile>
#include <QTimer>

#include "shell/about_dlg.h"
#include "shell/command_ids.h"
#include "shell/flexible_splitter.h"
#include "shell/layout_file.h"
#include "tests/shell/app_test_support.h"
#include "tests/shell/frame_test_support.h"

namespace {
class MachineWindowAppTest : public AppTest {
protected:
    // Compares the active pane's pointer with each of the kPaneCount panes and returns the
    // matching index, or -1 when none matches.
    int ActivePaneIndex() const {
        for (int i = 0; i < kPaneCount; ++i)
            if (Active()->GetActivePane() == Active()->GetPane(i)) return i;
        return -1;
    }
    int PaneHeight(CChildFrame* frame, int index) const { return frame->GetPane(index)->PaneWidget()->height(); }
};

// Panes 0 to 2 form one column and 3 to 5 another. F6 steps forward and wraps within the column (2
// to 0, 5 to 3), Shift+F6 steps backward (0 to 2, 3 to 5), and neither crosses to the other
// column. Keyboard focus follows the active pane.
TEST_F(MachineWindowAppTest, F6AndShiftF6MoveAmongThePanesOfTheActivePanesColumnOnly) {
    ASSERT_TRUE(m_started);
    New();
    EXPECT_EQ(ActivePaneIndex(), kPaneCpu);
    struct Case {
        int from;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {{0, Qt::NoModifier, 1},    {1, Qt::NoModifier, 2},    {2, Qt::NoModifier, 0},
                 {0, Qt::ShiftModifier, 2}, {2, Qt::ShiftModifier, 1}, {3, Qt::NoModifier, 4},
                 {4, Qt::NoModifier, 5},    {5, Qt::NoModifier, 3},    {3, Qt::ShiftModifier, 5}};
    for (const Case& c : cases) {
        FocusPane(c.from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, c.modifiers);
        EXPECT_EQ(ActivePaneIndex(), c.to) << c.from << " " << c.modifiers.toInt();
        EXPECT_EQ(QApplication::focusWidget(), PaneWidget(c.to));
    }
}

// Save Layout records the active window's layout. A window made afterwards with Ctrl+N takes that
// layout, while a window made before the save keeps its own.
TEST_F(MachineWindowAppTest, SaveLayoutThenNewFromTheMainWindow) {
    ASSERT_TRUE(m_started);
    CChildFrame* first = New();
    CChildFrame* second = New();
    ASSERT_NE(first, second);
    Frame()->MdiArea()->setActiveSubWindow(first);
    ASSERT_EQ(Active(), first);
    QSplitterHandle* divider = first->LeftSplitter()->handle(1);
    DragBy(divider, divider->rect().center(), QPoint(0, 100 - PaneHeight(first, kPaneCpu)));
    DragBy(first, QPoint(first->width() / 2, first->height() - 2), QPoint(0, 20));
    // The divider drag and the 20 px drag on the bottom edge must have given the CPU pane 93 px
    // before the save.
    ASSERT_EQ(PaneHeight(first, kPaneCpu), 93);

    EXPECT_TRUE(Frame()->ExecuteCommand(ID_SAVE_LAYOUT));
    EXPECT_TRUE(m_boxes.empty());
    const QByteArray saved = FileBytes(LayoutFile::Path());
    // The saved file is exactly five bytes, and this layout stores 6 in byte 0 and 25 in byte 4.
    ASSERT_EQ(saved.size(), 5);
    EXPECT_EQ(saved[0], 6);
    EXPECT_EQ(saved[4], 25);

    QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
    CChildFrame* third = Active();
    ASSERT_NE(third, first);
    ASSERT_NE(third, second);
    EXPECT_EQ(PaneHeight(third, kPaneCpu), 93);
    EXPECT_EQ(PaneHeight(third, kPaneMemoryUpper), PaneHeight(first, kPaneMemoryUpper));
    // The saved byte 4, 25, gives 25 * 15 + 3 = 378 for the new window's height.
    EXPECT_EQ(third->height(), 25 * 15 + 3);
    EXPECT_EQ(PaneHeight(second, kPaneCpu), 228);
    // 363 is 24 * 15 + 3, from the default byte 24; the window made before the save still has it.
    EXPECT_EQ(second->height(), 363);
}

// ExeDirectory is pointed at a plain file, so no layout file can be read or written beneath it.
// New still gives the default height 363, Open still works with no box, and only Save Layout shows
// a box naming the layout path.
TEST_F(MachineWindowAppTest, ALayoutFileThatCannotBeWrittenNeitherStopsNewNorOpenAndSaveLayoutSaysSo) {
    ASSERT_TRUE(m_started);
    SetFileBytes(Path("image.bin"), QByteArray(16, '\x76'));
    SetFileBytes(Path("plain"), "x");
    ExeDirectory = Path("plain").toStdString();
    CChildFrame* made = New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->height(), 363);
    EXPECT_NE(m_app->OpenDocumentFile(Path("image.bin")), nullptr);
    EXPECT_NE(Active(), made);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_SAVE_LAYOUT));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains(LayoutFile::Path())) << m_boxes[0].toStdString();
}

TEST_F(MachineWindowAppTest, AboutRunsTheAboutBoxOverTheMainWindow) {
    ASSERT_TRUE(m_started);
    bool seen = false;
    // ID_APP_ABOUT runs the box modally, so ExecuteCommand does not return until it closes. This
    // zero-delay timer, queued first, runs inside that modal loop, checks the box's parent and
    // title, and closes it with Escape.
    QTimer::singleShot(0, Frame(), [&] {
        if (!QTest::qWaitFor([] { return qobject_cast<CAboutDlg*>(QApplication::activeModalWidget()); })) {
            // A box that never came up as the modal one is ended, so the test fails instead of hanging.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<CAboutDlg*>(widget)) box->reject();
            return;
        }
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        seen = box->parentWidget() == Frame() && box->windowTitle() == "About Orvel";
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_APP_ABOUT));
    EXPECT_TRUE(seen);
}
}  // namespace
