/*
 * Provides the LCD plug-in's one application object to the entry points, and moves its settings
 * between the configuration file and the model. The ports and the two view switches go into the
 * record's private block, and the ports also go in as port flags. ReadSettings fills the model and
 * the view from that block, or writes the defaults when the file gives nothing.
 */
#include "lcd/lcd_app.h"

#include <cstring>

#include "lcd/lcd_dlg.h"

namespace {
// The object that TheDeviceApp returns to every exported entry point. Its constructor calls Start
// and its destructor calls Stop.
CLcdApp theApp;
}

CDeviceApp& TheDeviceApp() { return theApp; }

CLcdApp::CLcdApp() { Start(); }

CLcdApp::~CLcdApp() { Stop(); }

DeviceConfigFile CLcdApp::Record(const CLcdModule::Ports& ports, bool doubleSize, bool invert) {
    DeviceConfigFile record;
    // The whole record is zeroed first, so every port not named here keeps no flags and the unused
    // private bytes are 0.
    std::memset(&record, 0, sizeof record);
    SetDeviceTitle(record, "Seiko G1216B1N000");
    record.PortFlags[ports.instr] = kPortFlagIn | kPortFlagOut;
    record.PortFlags[ports.data] = kPortFlagIn | kPortFlagOut;
    record.PortFlags[ports.cs] = kPortFlagOut;
    // Private block layout: 0 instruction, 1 data, 2 chip select, 3 double size, 4 invert.
    // ReadSettings reads the same indexes.
    record.PrivateBlock[0] = ports.instr;
    record.PrivateBlock[1] = ports.data;
    record.PrivateBlock[2] = ports.cs;
    record.PrivateBlock[3] = doubleSize ? 1 : 0;
    record.PrivateBlock[4] = invert ? 1 : 0;
    return record;
}

bool CLcdApp::SaveSettings(std::string* reason) const {
    return SaveConfig(Record(m_module.GetPorts(), DoubleSize(), m_bInvert != 0), reason);
}

void CLcdApp::ReadSettings() {
    DeviceConfigFile record;
    if (LoadConfig(record)) {
        m_module.SetPorts({record.PrivateBlock[0], record.PrivateBlock[1], record.PrivateBlock[2]});
        // Any nonzero byte counts as on, so a stored 1 or 255 both give double size.
        SetDoubleSize(record.PrivateBlock[3] != 0);
        m_bInvert = record.PrivateBlock[4] != 0 ? 1 : 0;
    } else {
        // Missing, short or unreadable: the defaults, written whole.
        m_module.SetPorts(CLcdModule::Ports{});
        // Ports{} gives 0x80, 0x81 and 0x82, with 256 x 128 and dark dots on light.
        SetDoubleSize(true);
        m_bInvert = 0;
        SaveSettings();
    }
}

CDeviceWindow* CLcdApp::CreateDeviceWindow() { return new CLcdDlg(*this); }

void CLcdApp::Configure() {
    // Window() is treated as the CLcdDlg that CreateDeviceWindow makes. When it gives null, no
    // dialog runs and nothing is saved.
    if (auto* window = static_cast<CLcdDlg*>(Window())) window->Configure();
}
