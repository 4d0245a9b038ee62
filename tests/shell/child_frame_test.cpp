/*
 * Tests the child frame that shows one document's machine panes. The layout it reads and writes is
 * five counts: the rows of the CPU, upper memory, registers and upper stack panes, then the
 * window's rows. Pane and window heights stay at whole text rows, and the frame moves between
 * panes with the next and previous pane commands. Each FrameTest case opens windows with Open()
 * and reads the layout file back with FileBytes(LayoutPath()). The last test drives
 * CFlexibleSplitter::SnapRows directly with chosen sizes.
 */
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>

#include "frame_test_support.h"
#include "platform/command_target.h"
#include "shell/command_ids.h"
#include "shell/flexible_splitter.h"
#include "shell/solid_splitter.h"

namespace {
int PaneHeight(CChildFrame* frame, int index) { return frame->GetPane(index)->PaneWidget()->height(); }

// A pane that logs the activation calls it gets.
struct LoggingPane : QWidget, CMachinePane, CommandTarget {
    LoggingPane(int index, std::vector<std::pair<int, bool>>* log, QWidget* parent)
        : QWidget(parent), index(index), log(log) {
        // Without a focus policy the widget could not take focus, and the checks that the focus
        // widget is the active pane would fail.
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* PaneWidget() override { return this; }
    CommandTarget* PaneCommands() override { return this; }
    void OnActivateView(bool active) override { log->push_back({index, active}); }
    int index;
    std::vector<std::pair<int, bool>>* log;
};

TEST_F(FrameTest, FirstWindowCreatesTheDefaultLayoutAndOpensAtItsSizes) {
    CChildFrame* frame = Open();
    // With no layout file yet, opening writes the defaults. Each height below is rows * 15 + 3: 15
    // rows give 228, 3 give 48, 0 give 3, and the window's 24 rows give 363.
    EXPECT_EQ(FileBytes(LayoutPath()), Bytes({15, 3, 15, 0, 24}));
    EXPECT_EQ(frame->size(), QSize(630, 363));
    EXPECT_EQ(PaneHeight(frame, kPaneCpu), 228);
    EXPECT_EQ(PaneHeight(frame, kPaneMemoryUpper), 48);
    EXPECT_EQ(PaneHeight(frame, kPaneRegisters), 228);
    EXPECT_EQ(PaneHeight(frame, kPaneStackUpper), 3);
    EXPECT_EQ(frame->LeftSplitter()->width(), 456);
    EXPECT_EQ(frame->GetActivePane(), frame->GetPane(kPaneCpu));
    EXPECT_EQ(QApplication::focusWidget(), frame->GetPane(kPaneCpu)->PaneWidget());
    EXPECT_EQ(frame->GetDocument(), m_docs.back().get());
    EXPECT_EQ(frame->windowTitle(), m_docs.back()->GetTitle());
    // kPaneCount is one past the last pane, so GetPane answers nullptr for it.
    EXPECT_EQ(frame->GetPane(kPaneCount), nullptr);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(FrameTest, TheCaptionFollowsTheDocumentsTitle) {
    CChildFrame* frame = Open();
    m_docs.back()->OnNewDocument();
    EXPECT_EQ(frame->windowTitle(), m_docs.back()->GetTitle());
    m_docs.back()->SetPathName(m_dir.FilePath("saved.bin"));
    EXPECT_EQ(frame->windowTitle(), "saved.bin");
}

TEST_F(FrameTest, RowDividerSnapsToWholeRowsOnReleaseAndSaveLayoutStoresTheCount) {
    CChildFrame* frame = Open();
    CFlexibleSplitter* left = frame->LeftSplitter();
    QSplitterHandle* divider = left->handle(1);
    // Drag the bar under the CPU pane until the pane is 100 pixels high.
    DragBy(divider, divider->rect().center(), QPoint(0, 100 - PaneHeight(frame, kPaneCpu)));
    EXPECT_EQ(PaneHeight(frame, kPaneCpu), 93);
    // m_rowLines holds each row's count of text lines.
    EXPECT_EQ(left->m_rowLines[0], 6);
    // The pane below keeps its height; the last pane takes the space the CPU pane gave up.
    EXPECT_EQ(PaneHeight(frame, kPaneMemoryUpper), 48);
    EXPECT_EQ(left->m_rowLines[1], 3);

    // The lower bar sets the upper memory pane alone.
    QSplitterHandle* lower = left->handle(2);
    // The pane becomes 48 + 40 = 88 pixels, which snaps to 5 rows, 78, and the CPU pane above is
    // untouched.
    DragBy(lower, lower->rect().center(), QPoint(0, 40));
    EXPECT_EQ(PaneHeight(frame, kPaneCpu), 93);
    EXPECT_EQ(PaneHeight(frame, kPaneMemoryUpper), 78);

    // The save raises no message box and stores the new counts 6 and 5. The other three bytes stay
    // as opened.
    frame->OnCommand(ID_SAVE_LAYOUT);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(FileBytes(LayoutPath()), Bytes({6, 5, 15, 0, 24}));
}

TEST_F(FrameTest, TheColumnDividerMovesByAnyAmountAndIsNotStored) {
    CChildFrame* frame = Open();
    QSplitterHandle* divider = frame->OuterSplitter()->handle(1);
    DragBy(divider, divider->rect().center(), QPoint(37, 0));
    // The left column takes the 37 pixels as they are, with no row snapping. The frame keeps 630,
    // so the right column gives them up.
    EXPECT_EQ(frame->LeftSplitter()->width(), 456 + 37);
    EXPECT_EQ(frame->width(), 630);

    frame->OnCommand(ID_SAVE_LAYOUT);
    EXPECT_TRUE(m_boxes.empty());
    // The column split is in none of the five bytes, so the file is unchanged and a new window
    // opens at 456 again.
    EXPECT_EQ(FileBytes(LayoutPath()), Bytes({15, 3, 15, 0, 24}));
    EXPECT_EQ(Open()->LeftSplitter()->width(), 456);
}

TEST_F(FrameTest, DraggedBottomAndTopEdgesMoveInWholeRowsAndSideEdgesChangeNothing) {
    CChildFrame* frame = Open();
    frame->move(100, 200);
    const QRect start = frame->geometry();

    // The bottom edge goes 20 down: 363 + 20 = 383 holds 25 whole rows, so the window grows by one
    // 15-pixel row and byte 4 becomes 25.
    DragBy(frame, QPoint(frame->width() / 2, frame->height() - 2), QPoint(0, 20));
    EXPECT_EQ(frame->geometry(), start.adjusted(0, 0, 0, 15));
    EXPECT_EQ(frame->Layout()[4], 25);

    // The top edge, upwards in small moves: the top follows in 15-pixel steps and
    // the bottom stays. A height of n * 15 + 3 holds n rows, so the next step
    // comes 12 pixels on.
    const QRect tall = frame->geometry();
    // up is how far the top edge is dragged; topMoves is how far the top is expected to move.
    struct Case {
        int up;
        int topMoves;
    } cases[] = {{10, 0}, {16, 15}, {41, 30}, {42, 45}};
    // The cases run one after another from 25 rows. 10 moves nothing and 16 moves one row. 41 = 2
    // * 15 + 11 moves two rows, and 42 = 2 * 15 + 12 moves three.
    for (const Case& c : cases) {
        const QRect before = frame->geometry();
        DragBy(frame, QPoint(frame->width() / 2, 1), QPoint(0, -c.up), 8);
        EXPECT_EQ(frame->geometry().bottom(), before.bottom()) << c.up;
        EXPECT_EQ(before.top() - frame->geometry().top(), c.topMoves) << c.up;
        EXPECT_EQ((frame->height() - 3) % 15, 0) << c.up;
        // After each step the window's row count in the layout matches its height.
        EXPECT_EQ(frame->Layout()[4], (frame->height() - 3) / 15) << c.up;
    }
    EXPECT_EQ(frame->geometry().bottom(), tall.bottom());

    // Pulled far up, the bottom stops at the least height the caption needs.
    const QRect tallest = frame->geometry();
    // A drag of -600 asks for less than no height. The frame stops at the first whole-row height
    // not below its minimumSizeHint, so it lies less than one row above it.
    DragBy(frame, QPoint(frame->width() / 2, frame->height() - 2), QPoint(0, -600));
    EXPECT_EQ(frame->geometry().top(), tallest.top());
    EXPECT_GE(frame->height(), frame->minimumSizeHint().height());
    EXPECT_LT(frame->height(), frame->minimumSizeHint().height() + 15);
    EXPECT_EQ((frame->height() - 3) % 15, 0);
    EXPECT_EQ(frame->Layout()[4], (frame->height() - 3) / 15);
    // Dragging back by the difference restores the earlier height exactly.
    DragBy(frame, QPoint(frame->width() / 2, frame->height() - 2), QPoint(0, tallest.height() - frame->height()));
    EXPECT_EQ(frame->geometry(), tallest);

    const QRect before = frame->geometry();
    // Both side edges are dragged 40 pixels outwards; neither drag changes the geometry.
    DragBy(frame, QPoint(frame->width() - 2, frame->height() / 2), QPoint(40, 0));
    DragBy(frame, QPoint(1, frame->height() / 2), QPoint(-40, 0));
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_EQ(frame->width(), 630);
}

TEST_F(FrameTest, SaveLayoutOfAWindowNotYetShownStoresTheCountsItWasBuiltWith) {
    SetFileBytes(LayoutPath(), Bytes({7, 2, 9, 1, 20}));
    COrvelDoc doc;
    // Built but never shown or resized, the frame still saves the counts it read from the file.
    CChildFrame frame(&doc);
    frame.OnSaveLayout();
    EXPECT_EQ(FileBytes(LayoutPath()), Bytes({7, 2, 9, 1, 20}));
}

TEST_F(FrameTest, AWindowHeightOfNoRowsOpensTallEnoughForItsCaption) {
    // A window of 0 rows would be 3 pixels, less than the caption needs. The frame opens taller,
    // at a whole-row height.
    SetFileBytes(LayoutPath(), Bytes({15, 3, 15, 0, 0}));
    CChildFrame* frame = Open();
    EXPECT_GE(frame->height(), frame->minimumSizeHint().height());
    EXPECT_EQ((frame->height() - 3) % 15, 0);
    EXPECT_EQ(frame->Layout()[4], 0);  // as read, until the user sizes the window
}

TEST_F(FrameTest, MinimizeRestoreAndMaximizeKeepTheWindowAndItsCount) {
    CChildFrame* frame = Open();
    const QRect start = frame->geometry();
    frame->showMinimized();
    frame->showNormal();
    EXPECT_EQ(frame->geometry(), start);
    // A double click on the caption does not maximize it either.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 3, 8));
    QApplication::processEvents();
    EXPECT_FALSE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->geometry(), start);
    frame->showMaximized();
    // showMaximized is undone: the frame drops the maximized state, and qWaitFor gives it time to
    // do so.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(frame->windowState() & Qt::WindowMaximized); }));
    EXPECT_EQ(frame->width(), 630);
    EXPECT_EQ(frame->Layout()[4], 24);
}

TEST_F(FrameTest, ResizingTheWindowKeepsEveryPaneWholeRows) {
    CChildFrame* frame = Open();
    // 500 is not 3 more than a multiple of 15, yet every pane lands on whole rows and the CPU pane
    // keeps its 15 rows.
    frame->resize(630, 500);
    for (int i : {kPaneCpu, kPaneMemoryUpper, kPaneRegisters, kPaneStackUpper})
        EXPECT_EQ((PaneHeight(frame, i) - 3) % 15, 0) << i;
    EXPECT_EQ(PaneHeight(frame, kPaneCpu), 228);
    // Too small for the CPU pane: it is cut to whole rows, the rest get 3 or nothing.
    frame->resize(630, 150);
    EXPECT_EQ((PaneHeight(frame, kPaneCpu) - 3) % 15, 0);
    EXPECT_LT(PaneHeight(frame, kPaneCpu), 150);
}

TEST_F(FrameTest, SaveLayoutThenNewOpensWithTheSavedLayoutAndOpenWindowsKeepTheirs) {
    CChildFrame* first = Open();
    CChildFrame* second = Open();
    // This drag grows the upper stack pane: 3 + 33 = 36 pixels snaps to 2 rows, 33.
    QSplitterHandle* divider = first->RightSplitter()->handle(2);
    DragBy(divider, divider->rect().center(), QPoint(0, 33));  // upper stack pane 3 -> 33 -> 33
    // 363 + 31 = 394 holds 26 rows, 393 pixels.
    DragBy(first, QPoint(first->width() / 2, first->height() - 2), QPoint(0, 31));
    ASSERT_EQ(PaneHeight(first, kPaneStackUpper), 33);
    m_area.setActiveSubWindow(first);
    first->OnCommand(ID_SAVE_LAYOUT);
    // The save stores the upper stack pane's 2 rows and the window's 26 rows.
    EXPECT_EQ(FileBytes(LayoutPath()), Bytes({15, 3, 15, 2, 26}));

    CChildFrame* third = Open();
    // A window opened after the save uses the saved counts: 26 * 15 + 3 = 393 high with a 33-pixel
    // upper stack pane. second was opened before and keeps 363 and 3.
    EXPECT_EQ(third->height(), 26 * 15 + 3);
    EXPECT_EQ(PaneHeight(third, kPaneStackUpper), 33);
    EXPECT_EQ(PaneHeight(third, kPaneCpu), 228);
    EXPECT_EQ(second->height(), 363);
    EXPECT_EQ(PaneHeight(second, kPaneStackUpper), 3);
}

TEST_F(FrameTest, NextAndPreviousPaneStayInTheActivePanesColumn) {
    std::vector<std::pair<int, bool>> log;
    // Every pane of the next Open is a LoggingPane. The factory is cleared right after, so no
    // later Open uses a lambda that refers to this test's local log.
    CChildFrame::SetPaneFactory(
        [&](int index, COrvelDoc&, QWidget* parent) -> CMachinePane* { return new LoggingPane(index, &log, parent); });
    CChildFrame* frame = Open();
    CChildFrame::SetPaneFactory({});

    // Indices 0 to 2 form one column and 3 to 5 the other. Next wraps 2 to 0 and 5 to 3, previous
    // wraps 0 to 2 and 3 to 5, and no step crosses between columns.
    struct Case {
        int from;
        int command;
        int to;
    } cases[] = {{0, ID_NEXT_PANE, 1}, {1, ID_NEXT_PANE, 2}, {2, ID_NEXT_PANE, 0}, {0, ID_PREV_PANE, 2},
                 {3, ID_NEXT_PANE, 4}, {4, ID_NEXT_PANE, 5}, {5, ID_NEXT_PANE, 3}, {3, ID_PREV_PANE, 5},
                 {5, ID_PREV_PANE, 4}};
    for (const Case& c : cases) {
        // A click makes a pane the active one, as the user does.
        QWidget* from = frame->GetPane(c.from)->PaneWidget();
        if (frame->GetActivePane() != frame->GetPane(c.from))
            QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() / 2, from->height() / 2));
        ASSERT_EQ(frame->GetActivePane(), frame->GetPane(c.from));
        log.clear();
        EXPECT_TRUE(frame->OnCommand(c.command));
        EXPECT_EQ(frame->GetActivePane(), frame->GetPane(c.to)) << c.from << " " << c.command;
        EXPECT_EQ(QApplication::focusWidget(), frame->GetPane(c.to)->PaneWidget());
        // The command must deactivate the old pane before it activates the new one, with no other
        // activation calls.
        const std::vector<std::pair<int, bool>> expected{{c.from, false}, {c.to, true}};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(FrameTest, ClosingSignalsOnceAndLeavesTheDocument) {
    CChildFrame* frame = Open();
    QSignalSpy closing(frame, &CChildFrame::Closing);
    QPointer<CChildFrame> guard(frame);
    frame->close();
    // Closing is emitted exactly once. The frame is then destroyed once events run, which the
    // QPointer shows by going null.
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

TEST_F(FrameTest, AFolderThatTakesNoFileOpensWindowsWithTheDefaultsAndSaveLayoutSaysSo) {
    ObeyFilePermissions obey;
    SetFileBytes(m_dir.FilePath("plain"), "x");
    ASSERT_TRUE(QDir(m_dir.Path()).mkdir("readonly"));
    ASSERT_TRUE(QFile::setPermissions(m_dir.FilePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
    // A read-only folder, and a path under a plain file where nothing can be
    // made whoever runs the test.
    std::vector<const char*> folders{"plain"};
    // The path under a plain file fails for any user. The read-only folder counts only when
    // obey.Holds() is true.
    if (obey.Holds()) folders.push_back("readonly");
    for (const char* folder : folders) {
        // Each round points ExeDirectory at a folder that cannot hold the layout file.
        ExeDirectory = m_dir.FilePath(folder).toStdString();
        m_boxes.clear();
        CChildFrame* frame = Open();
        // Opening raises no box and falls back to the default 363.
        EXPECT_EQ(frame->height(), 363) << folder;
        EXPECT_TRUE(m_boxes.empty()) << folder;
        frame->OnCommand(ID_SAVE_LAYOUT);
        // Only the save reports the failure: exactly one box that names the layout path. The
        // frame's counts stay at kDefaults and no file is made.
        ASSERT_EQ(m_boxes.size(), 1u) << folder;
        EXPECT_TRUE(m_boxes[0].contains(LayoutPath())) << m_boxes[0].toStdString();
        EXPECT_EQ(frame->Layout(), LayoutFile::kDefaults) << folder;
        EXPECT_FALSE(QFileInfo::exists(LayoutPath())) << folder;
    }
    // Gives write access back to the read-only folder; without it, the entries inside could not be
    // removed.
    QFile::setPermissions(m_dir.FilePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
}  // namespace

namespace {
TEST(FlexibleSplitter, SnapRowsCutsEachRowToWholeTextRowsAndTheLastTakesTheRest) {
    // height is shared by the three rows. row0 and row1 are the sizes set, and the other fields
    // are the expected sizes and line counts.
    struct Case {
        int height;  // of the three rows together
        int row0, row1;
        int snapped0, snapped1;
        int lines0, lines1;
    } cases[] = {
        {600, 100, 50, 93, 48, 6, 3},     {600, 14, 15, 3, 18, 0, 1},  {600, 3, 0, 3, 3, 0, 0},
        {600, 228, 48, 228, 48, 15, 3},   {600, 29, 30, 18, 33, 1, 2}, {4100, 3900, 50, 3903, 48, 255, 3},
    };
    // A row of h pixels gets min(255, h / 15) lines and is resized to lines * 15 + 3. 100 gives 6
    // and 93, and 14 gives 0 and 3. 15 grows to 1 line and 18, and 3900 is capped at 255 lines and
    // 3903. The last row takes what is left.
    for (const Case& c : cases) {
        CFlexibleSplitter splitter;
        for (int i = 0; i < CFlexibleSplitter::kRows; ++i) {
            auto* pane = new QWidget;
            // With Ignored policies the widgets' size hints do not bound setSizes, so sizes such
            // as 0 or 3 are applied as given.
            pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            splitter.addWidget(pane);
        }
        // The two bars are added so that the three rows share exactly c.height.
        splitter.resize(100, c.height + 2 * kSplitterBar);
        splitter.show();
        splitter.setSizes({c.row0, c.row1, c.height - c.row0 - c.row1});
        splitter.SnapRows();
        const QList<int> sizes = splitter.sizes();
        EXPECT_EQ(sizes[0], c.snapped0) << c.row0;
        EXPECT_EQ(sizes[1], c.snapped1) << c.row1;
        EXPECT_EQ(sizes[2], c.height - c.snapped0 - c.snapped1) << c.row0;
        EXPECT_EQ(splitter.m_rowLines[0], c.lines0) << c.row0;
        EXPECT_EQ(splitter.m_rowLines[1], c.lines1) << c.row1;
        // The last row's count is what it held before the others were cut.
        EXPECT_EQ(splitter.m_rowLines[2], std::min(255, (c.height - c.row0 - c.row1) / 15)) << c.row0;
    }
}
}  // namespace
