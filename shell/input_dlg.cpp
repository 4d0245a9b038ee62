#include "shell/input_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "machine/number_text.h"
#include "platform/dialog_units.h"
#include "shell/resource_ids.h"

CInputDlg::CInputDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("IDD_INPUT"));
    setProperty("controlId", IDD_INPUT);
    setWindowTitle(QStringLiteral("Enter value"));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixelsX(186), DialogUnitsToPixelsY(47));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("IDC_INPUT_EDIT"));
    m_edit->setProperty("controlId", IDC_INPUT_EDIT);
    m_edit->setGeometry(DialogRect(14, 17, 108, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setGeometry(DialogRect(134, 9, 38, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DialogRect(134, 24, 38, 14));
    // Enter presses the focused button; while the field has the focus, OK.
    cancel->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &CInputDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CInputDlg::reject);
    setTabOrder(m_edit, ok);
    setTabOrder(ok, cancel);
}

int CInputDlg::DoModal() {
    OnInitDialog();
    return exec();
}

void CInputDlg::OnInitDialog() {
    m_edit->setMaxLength(kInputTextLimit);
    m_edit->setText(m_text);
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
    m_value = ParseNumber(m_text.toStdString(), &ok);
    m_bOk = ok;
    QDialog::accept();
}
