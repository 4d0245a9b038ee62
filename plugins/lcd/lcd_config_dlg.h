// "Seiko Configuration": the LCD's three port numbers, typed in decimal.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class CLcdConfigDlg : public QDialog {
    Q_OBJECT
public:
    // The parent is the LCD window, so keys typed here stay the plug-in's.
    explicit CLcdConfigDlg(QWidget* parent);

    // Shown when the dialog opens; after OK, the values typed.
    uint8_t m_csPort = 0;
    uint8_t m_dataPort = 0;
    uint8_t m_instrPort = 0;

    static constexpr const char* kRangeMessage = "Please enter an integer between 0 and 255.";

    int exec() override;
    // OK: every field must hold a decimal number from 0 to 255, taken in the
    // order chip select, data, instruction; the first that does not gets the
    // message and the focus, and the dialog stays open.
    void accept() override;

private:
    QLineEdit* AddField(const char* name, const char* label, int y);

    QLineEdit* m_instrField = nullptr;
    QLineEdit* m_dataField = nullptr;
    QLineEdit* m_csField = nullptr;
};
