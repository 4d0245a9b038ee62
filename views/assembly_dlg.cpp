#include "views/assembly_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/dialog_units.h"

namespace {
constexpr int kIddAssembly = 136;
constexpr int kIdcAssemblyEdit = 1015;
}  // namespace

CAssemblyDlg::CAssemblyDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("IDD_ASSEMBLY"));
    setProperty("controlId", kIddAssembly);
    setWindowTitle(QStringLiteral("Assembly"));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixelsX(181), DialogUnitsToPixelsY(52));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("IDC_ASSEMBLY_EDIT"));
    m_edit->setProperty("controlId", kIdcAssemblyEdit);
    m_edit->setGeometry(DialogRect(12, 18, 108, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setGeometry(DialogRect(130, 9, 38, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DialogRect(130, 27, 38, 14));
    // Enter presses the focused button; while the field has the focus, OK.
    cancel->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAssemblyDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAssemblyDlg::reject);
    setTabOrder(m_edit, ok);
    setTabOrder(ok, cancel);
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
    m_edit->end(false);
}

void CAssemblyDlg::accept() {
    m_text = m_edit->text();
    QDialog::accept();
}
