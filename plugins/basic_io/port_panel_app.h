// Vartine's application object: the values that cross from the panel to the
// machine's thread and back, and the panel's settings.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/device_app.h"

class CPortPanelDlg;

class CPortPanelApp : public CDeviceApp {
public:
    CPortPanelApp();
    ~CPortPanelApp() override;

    // Any thread; neither blocks nor shows anything.
    void Write(int port, int value) override;  // keeps the value, posts one refresh of the OUT field
    int Read(int port) override;               // the last value the IN field accepted
    void InitializeIRQ(int* lines) override { m_pLines = lines; }

    static DeviceConfigFile DefaultRecord(uint8_t port);

    std::atomic<int> m_inValue{0};
    std::atomic<int> m_outValue{-1};  // -1 until the first OUT: the field stays empty
    std::atomic<bool> m_refreshPending{false};
    int* m_pLines = nullptr;          // the host's InterruptLines, GUI thread only
    uint8_t m_port = 0x20;            // PrivateBlock[0]

protected:
    void ReadSettings() override;
    CDeviceWindow* CreateDeviceWindow() override;
    void WindowDestroyed() override;

private:
    // Where Write posts the refresh. Set once the panel exists, cleared before
    // it goes; the host never unloads while a gWrite runs.
    std::atomic<CPortPanelDlg*> m_panel{nullptr};
};
