// The one modal prompt for a typed number. The caller may set m_title and a
// pre-filled m_text, runs DoModal, then reads m_bOk and m_value; OK parses the
// text with ParseNumber, Cancel leaves both 0.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;

inline constexpr int kInputTextLimit = 64;

class CInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInputDlg(QWidget* parent = nullptr);

    // Prepares the dialog as its initialisation does and runs it modally.
    int DoModal();

    QString m_title;
    int m_bOk = 0;
    int32_t m_value = 0;
    QLineEdit* m_edit;
    QString m_text;

    void accept() override;  // OK and Enter

    // Showing the dialog focuses the field as a Tab would, which selects its
    // text; the caret is placed after that.
    void setVisible(bool visible) override;

private:
    void OnInitDialog();
};
