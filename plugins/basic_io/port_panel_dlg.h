// The "Basic I/O" panel: the IN byte the 8085 reads, the OUT byte it wrote,
// and five buttons that raise the 8085's interrupt inputs.
#pragma once

#include <QString>

#include "common/device_window.h"
#include "devices/plugin_interface.h"

class CPortPanelApp;
class CDigitsValidator;
class QLineEdit;
class QPushButton;

class CPortPanelDlg : public CDeviceWindow {
    Q_OBJECT
public:
    explicit CPortPanelDlg(CPortPanelApp& app);

    // From any thread: has RefreshOutField run on the panel's thread. Never
    // blocks.
    void PostRefreshOutField();

public slots:
    // Shows the last OUT value. Only the OUT field: what the user is typing
    // elsewhere stays.
    void RefreshOutField();

    void OnTrap();
    void OnRst75();
    void OnRst65();
    void OnRst55();
    void OnIntr();

protected:
    bool event(QEvent* event) override;
    void OnOK() override;

private:
    // Fields left empty get their last accepted values back.
    void ExchangeFields();
    void StoreLine(InterruptWord word, int value);
    QLineEdit* AddField(const char* name, int x, int y, int w, Qt::Alignment alignment);
    QPushButton* AddButton(const char* name, const char* text, int y);
    QLineEdit* AddPulseField(const char* name, int y, int* value);

    CPortPanelApp& m_app;
    QLineEdit* m_inField = nullptr;
    QLineEdit* m_outText = nullptr;
    QLineEdit* m_pulseRst65Field = nullptr;
    QLineEdit* m_pulseRst55Field = nullptr;
    QLineEdit* m_pulseIntrField = nullptr;
    QLineEdit* m_intrBusField = nullptr;
    // The last accepted values of the pulse widths and the bus text.
    int m_pulseRst55 = 25;
    int m_pulseRst65 = 25;
    int m_pulseIntr = 25;
    QString m_intrBus = "RST 5";
};
