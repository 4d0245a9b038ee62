// The common view frame on its own: a scrolling and a fixed view that record
// how they are driven.
#include <QContextMenuEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "shell/command_ids.h"
#include "views/machine_view.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

// Tests the shared view base through ProbeView, whose navigation hooks only count their calls and
// whose drawing is one fixed text. Each test can then see which hooks the base calls, what it
// draws around the subclass's text, and how it sizes rows and the scroll bar. Each test builds a
// view on a fresh document, sizes and shows it, then drives it by commands, events or resizes.
class ProbeView : public CMachineView {
public:
    ProbeView(COrvelDoc& doc, Kind kind) : CMachineView(doc, nullptr, kind) {}
    void OnScrollUp() override { ++scrollUps; }
    void OnScrollDown() override { ++scrollDowns; }
    void OnGoBottom() override { ++goBottoms; }
    int scrollUps = 0;
    int scrollDowns = 0;
    int goBottoms = 0;
    int rowChanges = 0;

protected:
    void Draw(CTextPainter& painter) override { painter.TextAt(0, 0, "row", 0, 0); }
    // The closing blank line below the last row is drawn with this many spaces.
    int ClosingBlankLength() const override { return 15; }
    // The bar's maximum follows this: 94 with 6 rows, and the full 100 with none.
    int ScrollMaximum() const override { return 100 - m_nRows; }
    void OnRowsChanged() override { ++rowChanges; }
};

TEST(MachineView, AScrollingViewHasItsBarItsClosingLineAndTheNavigationCommands) {
    COrvelDoc doc;
    ProbeView view(doc, CMachineView::Kind::Scrolling);
    view.resize(200, HeightForRows(6));
    view.show();
    ASSERT_NE(view.ScrollBar(), nullptr);
    // The bar takes the right 14 pixels of the 200-wide view, from x 186, at full height, and
    // never takes focus itself.
    EXPECT_EQ(view.ScrollBar()->geometry(), QRect(186, 0, 14, HeightForRows(6)));
    EXPECT_EQ(view.ScrollBar()->maximum(), 94);
    EXPECT_EQ(view.ScrollBar()->focusPolicy(), Qt::NoFocus);
    CTextRecorder recorder;
    view.SetTextRecorder(&recorder);
    QImage frame;
    view.DrawFrame(frame);
    // Two drawings: the probe's own text and the closing blank line on row 6, just under the six
    // rows.
    ASSERT_EQ(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[1].y, RowY(6));
    EXPECT_EQ(recorder.texts[1].text, std::string(15, ' '));
    EXPECT_EQ(recorder.texts[1].back, doc.m_colors.crBackground);
    // Ctrl+End reaches OnGoBottom and reports handled, while Home reports unhandled.
    EXPECT_TRUE(view.OnCommand(ID_KEY_CTRL_END));
    EXPECT_EQ(view.goBottoms, 1);
    EXPECT_FALSE(view.OnCommand(ID_KEY_HOME));
    // The inactive pair first; activation switches it.
    EXPECT_EQ(view.CursorBack(), doc.m_colors.crInactiveCursorBack);
    view.OnActivateView(true);
    EXPECT_EQ(view.CursorBack(), doc.m_colors.crCursorBack);
    EXPECT_EQ(view.CursorText(), doc.m_colors.crCursorText);
    view.OnActivateView(false);
    EXPECT_EQ(view.CursorText(), doc.m_colors.crInactiveCursorText);
    // The text background is the palette's window colour.
    EXPECT_EQ(ToQColor(doc.m_colors.crBackground), view.palette().color(QPalette::Window));
}

TEST(MachineView, TheScrollBarOpensNoMenuOfItsOwn) {
    // Its "Scroll here" would move the bar without the view.
    COrvelDoc doc;
    ProbeView view(doc, CMachineView::Kind::Scrolling);
    view.resize(200, HeightForRows(6));
    view.show();
    QScrollBar* bar = view.ScrollBar();
    bool menuShown = false;
    // A menu opened by the event would hold sendEvent until it closed, so this timer polls from
    // inside that wait and closes any popup it finds, recording that one appeared.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    closer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(7, 40), bar->mapToGlobal(QPoint(7, 40)));
    QApplication::sendEvent(bar, &event);
    closer.stop();
    EXPECT_FALSE(menuShown);
    // The bar is still at 0, so nothing scrolled by a menu action either.
    EXPECT_EQ(bar->value(), 0);
}

TEST(MachineView, AClickOnTheScrollBarTakesTheFocusToItsView) {
    COrvelDoc doc;
    QWidget window;
    ProbeView* first = new ProbeView(doc, CMachineView::Kind::Scrolling);
    ProbeView* second = new ProbeView(doc, CMachineView::Kind::Scrolling);
    first->setParent(&window);
    second->setParent(&window);
    first->setGeometry(0, 0, 200, HeightForRows(6));
    second->setGeometry(0, 100, 200, HeightForRows(6));
    window.resize(200, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    // The click lands inside the second view's bar; focus moves from the first view to the second
    // even though the bar takes no focus.
    QTest::mouseClick(second->ScrollBar(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 40));
    EXPECT_TRUE(second->hasFocus());
}

TEST(MachineView, AFixedViewHasNoBarNoClosingLineNoKeysAndIgnoresTheWheel) {
    COrvelDoc doc;
    ProbeView view(doc, CMachineView::Kind::Fixed);
    view.resize(200, HeightForRows(6));
    view.show();
    EXPECT_EQ(view.ScrollBar(), nullptr);
    CTextRecorder recorder;
    view.SetTextRecorder(&recorder);
    QImage frame;
    view.DrawFrame(frame);
    EXPECT_EQ(recorder.texts.size(), 1u);
    EXPECT_FALSE(view.OnCommand(ID_KEY_CTRL_END));
    // One notch of the wheel upward, sent straight to the view.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(view.scrollUps, 0);
}

TEST(MachineView, RowsFollowTheVisibleHeightOnly) {
    COrvelDoc doc;
    ProbeView view(doc, CMachineView::Kind::Scrolling);
    // 302 pixels hold exactly 20 whole rows; one pixel less gives 19, so a partly visible row is
    // not counted.
    view.resize(200, 302);
    view.show();
    EXPECT_EQ(view.RowCount(), 20);
    view.resize(200, 301);
    EXPECT_EQ(view.RowCount(), 19);
    // Too short for any row: the count is 0 and the maximum is the whole 100.
    view.resize(200, 16);
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(view.ScrollBar()->maximum(), 100);
    const int changes = view.rowChanges;
    // While hidden, a resize neither recounts rows nor calls OnRowsChanged; showing the view
    // catches up, here to 4 rows and maximum 96.
    view.hide();
    view.resize(200, 62);
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(view.ScrollBar()->maximum(), 100);
    EXPECT_EQ(view.rowChanges, changes);
    view.show();
    EXPECT_EQ(view.RowCount(), 4);
    EXPECT_EQ(view.ScrollBar()->maximum(), 96);
}

}  // namespace
