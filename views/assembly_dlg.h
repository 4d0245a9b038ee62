// The line-assembler prompt: "Assembly", one edit field pre-filled with the
// letter key that opened it, the caret after the letter. OK takes the edited
// text into m_text; Cancel leaves m_text as it was.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CAssemblyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAssemblyDlg(QWidget* parent = nullptr);

    // Shows m_text in the field and runs the dialog modally.
    int DoModal();

    QLineEdit* m_edit;
    QString m_text;

    void accept() override;  // OK and Enter
    // The caret goes to the end of the text, nothing selected, once shown.
    void setVisible(bool visible) override;
};
