// Nabrolet's application object: the LCD controller model that the machine's
// IN and OUT drive, and the settings kept in the configuration file.
#pragma once

#include <cstdint>
#include <string>

#include "common/device_app.h"
#include "lcd/lcd_module.h"

class CLcdDlg;

class CLcdApp : public CDeviceApp {
public:
    CLcdApp();
    ~CLcdApp() override;

    // Any thread: straight to the model, never to the window.
    void Write(int port, int value) override { m_module.WritePort(port, value); }
    int Read(int port) override { return m_module.ReadPort(port); }

    // GUI thread.
    void Configure() override;  // the "Seiko Configuration" dialog, then the file
    void Reset() override { m_module.Reset(); }

    // Writes the configuration file from the ports and the view settings; on
    // failure *reason, when given, says why.
    bool SaveSettings(std::string* reason = nullptr) const;
    // The record for these settings: ports 3, 3 and 2 set in that order, so a
    // chip-select port equal to another ends as OUT only.
    static DeviceConfigFile Record(const CLcdModule::Ports& ports, bool doubleSize, bool invert);

    // "Double Size": 256 x 128, else 128 x 64.
    bool DoubleSize() const { return m_viewWidth != 128; }
    void SetDoubleSize(bool on) {
        m_viewWidth = on ? 256 : 128;
        m_viewHeight = on ? 128 : 64;
    }

    CLcdModule m_module;
    // "Invert Colors" and the picture's size (SetDoubleSize).
    int32_t m_bInvert = 0;
    int32_t m_viewWidth = 256;
    int32_t m_viewHeight = 128;

protected:
    void ReadSettings() override;
    CDeviceWindow* CreateDeviceWindow() override;
};
