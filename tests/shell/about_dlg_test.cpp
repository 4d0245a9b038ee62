/*
 * Checks the About box: its form and text, the four ways it ends, and that the show command runs
 * it modally over a given parent. DoModal blocks until the box closes, so each test queues its
 * checks on a zero-delay timer before entering the modal loop. If the box never shows, the helper
 * rejects every About box still open, so the test fails instead of hanging.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/dialog_units.h"
#include "shell/about_dlg.h"

namespace {
// Ends every About box still open: a box the test could not answer fails the
// test instead of hanging it.
void EndUnansweredBoxes() {
    // Rejecting each CAboutDlg among the top-level windows makes its DoModal return, so the
    // waiting test goes on and fails.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CAboutDlg*>(widget)) box->reject();
}

// Runs `act` once the box is up and showing, then gives back DoModal's result.
int RunBox(CAboutDlg& box, const std::function<void(CAboutDlg&)>& act) {
    // The zero-delay timer, with the box as its context, runs only once DoModal's event loop is
    // running.
    QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitForWindowExposed(&box)) {
            ADD_FAILURE() << "the box never showed";
            EndUnansweredBoxes();
            return;
        }
        // When ORVEL_GRAB_DIR is set, a picture of the showing box is saved there as
        // about_box.png.
        if (const char* folder = std::getenv("ORVEL_GRAB_DIR"))
            box.grab().save(QString::fromLocal8Bit(folder) + "/about_box.png");
        act(box);
    });
    return box.DoModal();
}

TEST(AboutBox, FormAndContents) {
    CAboutDlg box;
    EXPECT_TRUE(box.m_text.isEmpty());
    RunBox(box, [](CAboutDlg& b) {
        EXPECT_EQ(b.windowTitle(), "About Orvel");
        // The expected size is 255 x 195 dialog units, converted to pixels by the platform's
        // dialog-unit helpers.
        EXPECT_EQ(b.size(), QSize(DialogUnitsToPixelsX(255), DialogUnitsToPixelsY(195)));
        EXPECT_EQ(b.m_title->text().section('\n', 0, 0), "Orvel v1.00");
        EXPECT_FALSE(b.m_title->text().contains('&'));
        EXPECT_FALSE(b.m_icon->pixmap().isNull());
        EXPECT_FALSE(b.windowIcon().isNull());
        EXPECT_TRUE(b.isModal());

        EXPECT_TRUE(b.m_ok->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), b.m_ok);
        QTextEdit* text = b.m_textEdit;
        EXPECT_EQ(text->toPlainText(), b.m_text);
        EXPECT_GT(b.m_text.count('\n'), 5);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The text is not a tab stop, which keeps Tab on OK in the check below.
        EXPECT_FALSE(text->focusPolicy() & Qt::TabFocus);
        // Tab stays on OK, the only tab stop.
        QTest::keyClick(b.m_ok, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), b.m_ok);
        b.accept();
    });
}

TEST(AboutBox, OkEnterEscAndTheCloseBoxEndIt) {
    struct Case {
        const char* name;
        std::function<void(CAboutDlg&)> act;
        int result;
    } cases[] = {
        {"OK clicked", [](CAboutDlg& b) { QTest::mouseClick(b.m_ok, Qt::LeftButton); }, QDialog::Accepted},
        {"Enter", [](CAboutDlg& b) { QTest::keyClick(&b, Qt::Key_Return); }, QDialog::Accepted},
        {"Esc", [](CAboutDlg& b) { QTest::keyClick(&b, Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](CAboutDlg& b) { b.close(); }, QDialog::Rejected},
    };
    // Each case uses a fresh box, runs it through DoModal and checks that it is hidden afterwards.
    for (const Case& c : cases) {
        CAboutDlg box;
        EXPECT_EQ(RunBox(box, c.act), c.result) << c.name;
        EXPECT_FALSE(box.isVisible()) << c.name;
    }
}

TEST(AboutBox, TheCommandRunsItModallyOverItsParent) {
    QWidget main;
    main.show();
    bool seen = false;
    QTimer::singleShot(0, &main, [&] {
        // If no modal window comes up in time, ending any open box keeps ShowAboutBox from
        // blocking the test.
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; })) {
            EndUnansweredBoxes();
            return;
        }
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        seen = box && box->parentWidget() == &main;
        if (box) QTest::keyClick(box, Qt::Key_Escape);
    });
    // ShowAboutBox returns only after Esc has closed the box, so `seen` is already set when it is
    // checked.
    ShowAboutBox(&main);
    EXPECT_TRUE(seen);
}
}  // namespace
