#include "basic_io/port_panel_app.h"

#include <cstring>

#include "basic_io/port_panel_dlg.h"

namespace {
CPortPanelApp theApp;
}

CDeviceApp& TheDeviceApp() { return theApp; }

CPortPanelApp::CPortPanelApp() { Start(); }

CPortPanelApp::~CPortPanelApp() { Stop(); }

void CPortPanelApp::Write(int, int value) {
    m_outValue.store(value & 0xFF, std::memory_order_relaxed);
    // One refresh in flight at a time: the panel clears the flag before it
    // reads the value, so the last OUT is always shown.
    if (m_refreshPending.exchange(true, std::memory_order_acq_rel)) return;
    if (CPortPanelDlg* panel = m_panel.load(std::memory_order_acquire))
        panel->PostRefreshOutField();
    else
        m_refreshPending.store(false, std::memory_order_release);
}

int CPortPanelApp::Read(int) { return m_inValue.load(std::memory_order_relaxed); }

DeviceConfigFile CPortPanelApp::DefaultRecord(uint8_t port) {
    DeviceConfigFile record;
    std::memset(&record, 0, sizeof record);
    SetDeviceTitle(record, "Basic I/O");
    record.PortFlags[port] = kPortFlagIn | kPortFlagOut;
    std::memset(record.InterruptUse, 1, sizeof record.InterruptUse);
    record.PrivateBlock[0] = port;
    return record;
}

void CPortPanelApp::ReadSettings() {
    DeviceConfigFile record;
    if (LoadConfig(record)) {
        m_port = record.PrivateBlock[0];
    } else {
        // Missing, short or unreadable: the defaults, written whole.
        m_port = 0x20;
        SaveConfig(DefaultRecord(m_port));
    }
}

CDeviceWindow* CPortPanelApp::CreateDeviceWindow() {
    auto* panel = new CPortPanelDlg(*this);
    m_panel.store(panel, std::memory_order_release);
    panel->RefreshOutField();
    return panel;
}

void CPortPanelApp::WindowDestroyed() { m_panel.store(nullptr, std::memory_order_release); }
