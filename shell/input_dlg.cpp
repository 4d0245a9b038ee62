/*
 * Builds and runs the typed-number prompt. BuildPromptFrame lays out any such dialog from
 * rectangles in dialog units. CInputDlg uses it for its own frame, clears its results before each
 * modal run, and on OK copies out the text and parses it.
 */
#include "shell/input_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "machine/number_text.h"
#include "platform/dialog_units.h"
#include "shell/resource_ids.h"

namespace {
// Converts a rectangle given in dialog units to pixels, so the layout follows the dialog font.
QRect PixelRect(const QRect& units) { return DialogRect(units.x(), units.y(), units.width(), units.height()); }
}  // namespace

QLineEdit* BuildPromptFrame(QDialog* dialog, const PromptFrame& frame) {
    dialog->setObjectName(QString::fromLatin1(frame.name));
    dialog->setProperty("controlId", frame.id);
    dialog->setWindowTitle(frame.title);
    dialog->setFont(DialogFont());
    dialog->setFixedSize(DialogUnitsToPixelsX(frame.width), DialogUnitsToPixelsY(frame.height));

    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QString::fromLatin1(frame.editName));
    edit->setProperty("controlId", frame.editId);
    edit->setGeometry(PixelRect(frame.edit));

    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setGeometry(PixelRect(frame.ok));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(PixelRect(frame.cancel));
    // Enter presses the focused button; while the field has the focus, OK.
    cancel->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QWidget::setTabOrder(edit, ok);
    QWidget::setTabOrder(ok, cancel);
    return edit;
}

CInputDlg::CInputDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // A 186 by 47 unit dialog with the edit field at (14,17), 108 by 12, and OK and Cancel stacked
    // at (134,9) and (134,24), each 38 by 14.
    m_edit = BuildPromptFrame(this, {"IDD_INPUT", IDD_INPUT, QStringLiteral("Enter value"), 186, 47, "IDC_INPUT_EDIT",
                                     IDC_INPUT_EDIT, QRect(14, 17, 108, 12), QRect(134, 9, 38, 14),
                                     QRect(134, 24, 38, 14)});
}

int CInputDlg::DoModal() {
    // Initialisation runs before exec on every call, so each run starts with m_bOk and m_value at
    // 0. Only accept sets them, which is how Cancel leaves both 0.
    OnInitDialog();
    return exec();
}

void CInputDlg::OnInitDialog() {
    m_edit->setMaxLength(kInputTextLimit);
    m_edit->setText(m_text);
    // The default title is written back into m_title, so later runs keep it.
    if (m_title.isEmpty()) m_title = QStringLiteral("Enter Value");
    setWindowTitle(m_title);
    m_bOk = 0;
    m_value = 0;
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CInputDlg::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (!visible) return;
    // The caret goes after a pre-filled key, nothing selected, so the next key
    // typed is appended to it.
    m_edit->deselect();
    m_edit->end(false);
}

void CInputDlg::accept() {
    m_text = m_edit->text();
    int ok = 0;
    // ParseNumber reports through ok whether the text was a number, and that flag becomes m_bOk.
    m_value = ParseNumber(m_text.toStdString(), &ok);
    m_bOk = ok;
    // The fields are stored before the base accept closes the dialog, so they are ready when exec
    // returns.
    QDialog::accept();
}
