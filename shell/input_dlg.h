// The one modal prompt for a typed number. The caller may set m_title and a
// pre-filled m_text, runs DoModal, then reads m_bOk and m_value; OK parses the
// text with ParseNumber, Cancel leaves both 0.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <cstdint>

class QLineEdit;

inline constexpr int kInputTextLimit = 64;

// The frame both typed-text prompts are built on (this one and the line
// assembler's): a fixed-size dialog in the dialog font holding one edit field,
// a default OK button that accepts and a Cancel button that rejects, tabbing
// in that order. Sizes and rectangles (left, top, width, height) are in
// dialog units.
struct PromptFrame {
    const char* name;  // the dialog's object name
    int id;            // its template id
    QString title;
    int width;
    int height;
    const char* editName;
    int editId;
    QRect edit;
    QRect ok;
    QRect cancel;
};

// Builds `frame` on `dialog`; returns the edit field.
QLineEdit* BuildPromptFrame(QDialog* dialog, const PromptFrame& frame);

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
