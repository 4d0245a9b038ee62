/*
 * Builds the Assembly prompt's frame and edit field and runs it modally. DoModal loads m_text into
 * the field and focuses it, showing the dialog puts the caret at the end with nothing selected,
 * and accept copies the field back into m_text before closing.
 */
#include "views/assembly_dlg.h"

#include <QLineEdit>

#include "shell/input_dlg.h"

namespace {
constexpr int kIddAssembly = 136;
constexpr int kIdcAssemblyEdit = 1015;
}  // namespace

// A caption and no close box: Esc and Cancel end the prompt.
CAssemblyDlg::CAssemblyDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    m_edit = BuildPromptFrame(this, {"IDD_ASSEMBLY", kIddAssembly, QStringLiteral("Assembly"), 181, 52,
                                     "IDC_ASSEMBLY_EDIT", kIdcAssemblyEdit, QRect(12, 18, 108, 12),
                                     QRect(130, 9, 38, 14), QRect(130, 27, 38, 14)});
}

int CAssemblyDlg::DoModal() {
    m_edit->setText(m_text);
    m_edit->setFocus(Qt::OtherFocusReason);
    return exec();
}

void CAssemblyDlg::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (!visible) return;
    m_edit->deselect();
    // end(false) moves the caret past the last character without selecting, so typing continues
    // after the pre-filled text.
    m_edit->end(false);
}

void CAssemblyDlg::accept() {
    m_text = m_edit->text();
    QDialog::accept();
}
