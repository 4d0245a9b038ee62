// CAboutDlg: the modal About box, About > About Orvel...
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDC_ABOUT_TEXT = 1035;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Fills the box and runs it until OK, Esc or the close box ends it.
    int DoModal();

    QString m_text;  // shown in the scrolling text; empty until the box opens
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_ok = nullptr;
    QTextEdit* m_textEdit = nullptr;

private:
    void OnInitDialog();
};

// The ID_APP_ABOUT command: runs the About box over `parent`.
void ShowAboutBox(QWidget* parent);
