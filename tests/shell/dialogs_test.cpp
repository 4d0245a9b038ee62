/*
 * Tests the shell's dialogs: the per-document speed dialog with its delay slider and no-delay
 * toggle, the breakpoints list, the value input dialog and the wait window. Modal dialogs are
 * driven by a zero-delay QTimer. Its callback runs inside DoModal's event loop, types keys and
 * ends the dialog, so DoModal returns with a result to check. Grab saves a picture of a dialog for
 * inspection.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "shell/breakpoints_dlg.h"
#include "shell/document.h"
#include "shell/input_dlg.h"
#include "shell/speed_dlg.h"
#include "shell/wait_dlg.h"

namespace {
// Saves a picture of the widget when ORVEL_GRAB_DIR names a folder.
void Grab(QWidget& widget, const char* name) {
    if (const char* folder = std::getenv("ORVEL_GRAB_DIR"))
        widget.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

TEST(SpeedDialog, StartsAt16000WithNoDelayReleasedPerDocument) {
    COrvelDoc first, second;
    for (COrvelDoc* doc : {&first, &second}) {
        EXPECT_EQ(doc->m_speedDlg.m_slider->value(), 16000);
        EXPECT_EQ(doc->m_speedDlg.m_delay, 16000);
        EXPECT_FALSE(doc->m_speedDlg.m_noDelayButton->isChecked());
        EXPECT_EQ(doc->m_speedDlg.m_bNoDelay, 0);
    }
    // Moving the first document's slider and pressing its no-delay button change only that
    // document's dialog.
    first.m_speedDlg.m_slider->setValue(0);
    first.m_speedDlg.m_noDelayButton->click();
    EXPECT_EQ(first.m_speedDlg.m_delay, 0);
    EXPECT_EQ(second.m_speedDlg.m_delay, 16000);
    EXPECT_EQ(second.m_speedDlg.m_bNoDelay, 0);
    EXPECT_EQ(first.m_speedDlg.windowTitle(), "Cpu Speed");
    EXPECT_EQ(first.m_speedDlg.size(), QSize(311, 89));
}

TEST(SpeedDialog, SliderKeysMoveTheDelay) {
    CSpeedDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Grab(dlg, "speed_dialog");
    QSlider* slider = dlg.m_slider;
    slider->setFocus();
    // The slider's range is 0 to 50000. End and Home jump to the ends, PageUp and PageDown move by
    // the 5000 page step, and Right and Left move by one. m_delay follows each value: Home then
    // PageUp gives 5000, then Right gives 5001.
    struct Case {
        Qt::Key key;
        int delay;
    } cases[] = {{Qt::Key_End, 50000}, {Qt::Key_Home, 0},      {Qt::Key_PageUp, 5000},
                 {Qt::Key_Right, 5001}, {Qt::Key_Left, 5000}, {Qt::Key_PageDown, 0}};
    for (const Case& c : cases) {
        QTest::keyClick(slider, c.key);
        EXPECT_EQ(dlg.m_delay, c.delay) << c.key;
    }
    EXPECT_EQ(slider->maximum(), 50000);
    EXPECT_EQ(slider->pageStep(), 5000);
}

TEST(SpeedDialog, NoDelayStaysPressedUntilPressedAgain) {
    CSpeedDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.m_noDelayButton, Qt::LeftButton);
    EXPECT_TRUE(dlg.m_noDelayButton->isChecked());
    EXPECT_EQ(dlg.m_bNoDelay, 1);
    // Space on the focused button toggles it back, as a second click would.
    QTest::keyClick(dlg.m_noDelayButton, Qt::Key_Space);
    EXPECT_FALSE(dlg.m_noDelayButton->isChecked());
    EXPECT_EQ(dlg.m_bNoDelay, 0);
}

TEST(SpeedDialog, EnterEscAndCloseHideWithoutPressingNoDelay) {
    CSpeedDlg dlg;
    dlg.m_slider->setValue(1234);
    // Each closer runs with focus on the no-delay button. Return or Enter hides the dialog without
    // toggling the button, and the delay of 1234 survives the hide and the next show.
    const std::function<void()> closers[] = {
        [&] { QTest::keyClick(dlg.m_noDelayButton, Qt::Key_Return); },
        [&] { QTest::keyClick(dlg.m_noDelayButton, Qt::Key_Enter); },
        [&] { QTest::keyClick(dlg.m_slider, Qt::Key_Return); },
        [&] { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [&] { dlg.close(); },
    };
    for (const auto& close : closers) {
        dlg.show();
        dlg.m_noDelayButton->setFocus();
        close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.m_noDelayButton->isChecked());
        EXPECT_EQ(dlg.m_bNoDelay, 0);
        EXPECT_EQ(dlg.m_delay, 1234);
    }
    dlg.show();
    EXPECT_EQ(dlg.m_slider->value(), 1234);
}

TEST(BreakPointsDialog, EmptyListWithItsHeadingsFillsTheDialogWhenResized) {
    CBreakPointsDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "BreakPoints");
    EXPECT_EQ(dlg.size(), QSize(180, 161));
    CBreakPointsCtrl* list = dlg.m_list;
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_EQ(list->columnCount(), 3);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(list->columnWidth(column), 60);
    EXPECT_EQ(list->headerItem()->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

    // The list measures 180 by 163 while the dialog is 180 by 161.
    dlg.resize(300, 250);  // hidden: the list keeps its size
    EXPECT_EQ(list->geometry(), QRect(0, 0, 180, 163));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(400, 220);
    // Once the dialog is shown, the resize reaches the list through the window system, so the test
    // waits up to 2 seconds for the list to fill it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->geometry() == QRect(0, 0, 400, 220); }, 2000))
        << list->geometry().width() << "x" << list->geometry().height();
    EXPECT_EQ(list->geometry(), dlg.rect());
    QCoreApplication::processEvents();
    Grab(dlg, "breakpoints_dialog");

    // Return and Escape pressed on the list both hide the dialog.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        dlg.show();
        QTest::keyClick(list, key);
        EXPECT_FALSE(dlg.isVisible()) << key;
    }
}

// title, prefill, typed and cancel set up the run. caption, ok and value are the expected outcome,
// or in RunInput's result what actually happened.
struct InputCase {
    const char* title;
    const char* prefill;
    const char* typed;
    bool cancel;
    const char* caption;
    int ok;
    int value;
};

// Runs the dialog modally and types into it once it is up.
InputCase RunInput(const InputCase& c, int* caretAtShow = nullptr, bool* selectedAtShow = nullptr) {
    CInputDlg dlg;
    dlg.m_title = c.title;
    dlg.m_text = c.prefill;
    QString caption;
    // The zero timeout queues the callback, which runs once DoModal's loop has started. It acts on
    // the dialog that is up and ends the loop with its last key.
    QTimer::singleShot(0, &dlg, [&] {
        (void)QTest::qWaitForWindowExposed(&dlg);
        caption = dlg.windowTitle();
        if (caretAtShow) *caretAtShow = dlg.m_edit->cursorPosition();
        if (selectedAtShow) *selectedAtShow = dlg.m_edit->hasSelectedText();
        QTest::keyClicks(dlg.focusWidget(), c.typed);
        QTest::keyClick(dlg.focusWidget(), c.cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
    dlg.DoModal();
    InputCase result = c;
    // The static array keeps the caption bytes alive after return so that result.caption stays
    // valid. Each call overwrites them, so a pointer lasts only until the next RunInput.
    static QByteArray captionBytes;
    captionBytes = caption.toUtf8();
    result.caption = captionBytes.constData();
    result.ok = dlg.m_bOk;
    result.value = dlg.m_value;
    return result;
}

TEST(InputDialog, ParsesWhatIsTypedOnOk) {
    // Numbers read as hex with an h suffix in either case, binary with b, and decimal otherwise,
    // with surrounding spaces ignored. 1fh is 31, 101b is 5, prefilled 7 plus typed FH is 127, and
    // 10H is 16. 7F has no suffix and is not decimal, so ok is 0, as for an empty field or a
    // cancel. An empty title gives the caption Enter Value.
    const InputCase cases[] = {
        {"", "", "1fh", false, "Enter Value", 1, 31},
        {"Breakpoint at...", "", "101b", false, "Breakpoint at...", 1, 5},
        {"", "", "300", false, "Enter Value", 1, 300},
        {"", "7", "FH", false, "Enter Value", 1, 127},
        {"", "7", "F", false, "Enter Value", 0, 0},
        {"", "", "", false, "Enter Value", 0, 0},
        {"", "", "12", true, "Enter Value", 0, 0},
        {"", "", "  10H ", false, "Enter Value", 1, 16},
    };
    for (const InputCase& c : cases) {
        const InputCase got = RunInput(c);
        SCOPED_TRACE(std::string("prefill '") + c.prefill + "' typed '" + c.typed + "'");
        EXPECT_STREQ(got.caption, c.caption);
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.value, c.value);
    }
}

TEST(InputDialog, APrefilledKeyHasTheCaretAfterItAndNothingSelected) {
    int caret = -1;
    bool selected = true;
    RunInput({"", "7", "", false, "", 0, 0}, &caret, &selected);
    // With the caret after the prefilled 7 and nothing selected, typed text is appended to it, as
    // in the 7FH case above.
    EXPECT_EQ(caret, 1);
    EXPECT_FALSE(selected);
}

TEST(InputDialog, EnterPressesTheFocusedButton) {
    for (bool onCancel : {false, true}) {
        CInputDlg dlg;
        dlg.m_text = "12";
        QTimer::singleShot(0, &dlg, [&] {
            (void)QTest::qWaitForWindowExposed(&dlg);
            // From the edit field one Tab reaches OK and a second reaches Cancel; Return presses
            // whichever has focus.
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);  // to OK
            if (onCancel) QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        });
        const int result = dlg.DoModal();
        SCOPED_TRACE(onCancel ? "focus on Cancel" : "focus on OK");
        EXPECT_EQ(result, onCancel ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(dlg.m_bOk, onCancel ? 0 : 1);
    }
}

TEST(InputDialog, TheFieldTakesNoSixtyFifthCharacter) {
    CInputDlg dlg;
    QString text;
    QTimer::singleShot(0, &dlg, [&] {
        // Of 70 typed characters the field keeps 64.
        QTest::keyClicks(dlg.m_edit, QString(70, '1'));
        text = dlg.m_edit->text();
        Grab(dlg, "input_dialog");
        dlg.reject();
    });
    dlg.DoModal();
    EXPECT_EQ(text.size(), 64);
    EXPECT_EQ(dlg.m_bOk, 0);
    EXPECT_EQ(dlg.size(), QSize(279, 76));
}

TEST(WaitWindow, ShowsPleaseWaitWithoutACaptionAtOnce) {
    // The wait window shows itself from its constructor, with no show call.
    CWaitDlg wait(nullptr);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_TRUE(wait.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(wait.size(), QSize(128, 36));
    QLabel* label = wait.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Please Wait...");
    // The label must be at least as wide as its text needs.
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is cut";
    Grab(wait, "wait_window");
}

}  // namespace
