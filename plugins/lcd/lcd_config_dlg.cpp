/*
 * Builds the fixed-size port dialog from dialog units and checks its three fields on OK. The owner
 * presets m_instrPort, m_dataPort and m_csPort, and exec copies them into the fields as decimal
 * text. accept parses them back and writes the members only when all three parse, so Cancel or a
 * rejected OK leaves them as they were.
 */
#include "lcd/lcd_config_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "common/decimal_text.h"
#include "common/dialog_units.h"

namespace {
// A decimal number from 0 to 255, blanks around it and leading zeros allowed
// ("080" is 80); -1 otherwise.
int PortValue(const QString& text) { return static_cast<int>(DecimalValue(text.trimmed(), 255)); }
}  // namespace

CLcdConfigDlg::CLcdConfigDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("lcdConfigDialog");
    setWindowTitle("Seiko Configuration");
    setFont(DialogFont(font()));
    // 118 x 68 units: DluX gives (118*3+1)/2 = 177 pixels across, and DluY gives (68*13+4)/8 = 111
    // down.
    setFixedSize(DluX(118), DluY(68));

    // In the order of the dialog's tab stops.
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setGeometry(DluRect(8, 48, 50, 14));
    // As the default button, OK is pressed by Enter in a line edit, so typed values still pass
    // through accept's check.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CLcdConfigDlg::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(DluRect(62, 48, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CLcdConfigDlg::reject);

    // Labels sit at x 10 and fields at x 90, in rows 12 units apart from y 6. They are made after
    // the buttons, so they follow them in the tab order.
    m_instrField = AddField("instrPortField", "Instruction Port (R/W)", 6);
    m_dataField = AddField("dataPortField", "Data Port (R/W)", 18);
    m_csField = AddField("csPortField", "Chip Select (W)", 30);
}

QLineEdit* CLcdConfigDlg::AddField(const char* name, const char* label, int y) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setGeometry(DluRect(90, y, 22, 12));
    auto* text = new QLabel(label, this);
    text->setGeometry(DluRect(10, y, 76, 12));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

// Fields are refreshed from the members on every run, so values set after construction are the
// ones shown.
int CLcdConfigDlg::exec() {
    m_csField->setText(QString::number(m_csPort));
    m_dataField->setText(QString::number(m_dataPort));
    m_instrField->setText(QString::number(m_instrPort));
    return QDialog::exec();
}

void CLcdConfigDlg::accept() {
    QLineEdit* const fields[] = {m_csField, m_dataField, m_instrField};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        // Empty text, letters, a sign or a number above 255 all give -1 here.
        values[i] = PortValue(fields[i]->text());
        if (values[i] < 0) {
            QMessageBox::warning(this, windowTitle(), kRangeMessage);
            fields[i]->setFocus();
            fields[i]->selectAll();
            return;
        }
    }
    // Written only once all three passed, so one bad field changes none of the members.
    m_csPort = static_cast<uint8_t>(values[0]);
    m_dataPort = static_cast<uint8_t>(values[1]);
    m_instrPort = static_cast<uint8_t>(values[2]);
    QDialog::accept();
}
