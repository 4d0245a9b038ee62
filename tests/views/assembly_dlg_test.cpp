// The line-assembler prompt on its own: its controls where the layout puts
// them, Enter taking the edited line and Esc leaving the letter.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/dialog_units.h"
#include "views/assembly_dlg.h"
#include "view_test_support.h"

using namespace viewtest;

namespace {

// The dialog's size and every control rectangle are given in dialog units and converted by the
// same helpers the dialog's layout uses, so the test checks the layout numbers, not a pixel size.
// The title bar must show no close button. The focus chain runs from the edit to OK and then to
// Cancel.
TEST(AssemblyDlg, ControlsStandWhereTheLayoutPutsThem) {
    CAssemblyDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Assembly");
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dlg.property("controlId").toInt(), 136);
    EXPECT_EQ(dlg.size(), QSize(DialogUnitsToPixelsX(181), DialogUnitsToPixelsY(52)));
    auto* ok = dlg.findChild<QPushButton*>("IDOK");
    auto* cancel = dlg.findChild<QPushButton*>("IDCANCEL");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(dlg.m_edit->objectName(), "IDC_ASSEMBLY_EDIT");
    EXPECT_EQ(dlg.m_edit->property("controlId").toInt(), 1015);
    EXPECT_EQ(dlg.m_edit->geometry(), DialogRect(12, 18, 108, 12));
    EXPECT_EQ(ok->geometry(), DialogRect(130, 9, 38, 14));
    EXPECT_EQ(cancel->geometry(), DialogRect(130, 27, 38, 14));
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(dlg.m_edit->nextInFocusChain(), ok);
    EXPECT_EQ(ok->nextInFocusChain(), cancel);
}

// The dialog starts with "m", and the test types "ov a,b" after it. Enter must write the whole
// edited line "mov a,b" back to m_text and give Accepted. Esc must leave m_text at its starting
// "m" and give Rejected.
TEST(AssemblyDlg, EnterTakesTheLineAndEscLeavesTheLetter) {
    const struct {
        const char* name;
        Qt::Key key;
        const char* expected;
        int result;
    } cases[] = {
        {"enter", Qt::Key_Return, "mov a,b", QDialog::Accepted},
        {"escape", Qt::Key_Escape, "m", QDialog::Rejected},
    };
    // Each case needs a fresh dialog, because an accepted case has already overwritten m_text.
    for (const auto& c : cases) {
        CAssemblyDlg dlg;
        dlg.m_text = QStringLiteral("m");
        int result = -1;
        // DoModal blocks, so the keys are sent from the second lambda, which acts on the dialog
        // while it is shown. The keys go to the widget that has the focus, so the expected text
        // also checks that the edit starts with the focus and the caret after the letter.
        AnswerModal([&] { result = dlg.DoModal(); },
                    [&](QDialog* dialog) {
                        QWidget* edit = dialog->focusWidget();
                        QTest::keyClicks(edit, QStringLiteral("ov a,b"));
                        QTest::keyClick(edit, c.key);
                    });
        EXPECT_EQ(dlg.m_text, QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

}  // namespace
