// The skeleton's application object: one per plug-in library, a global that
// lives from the library's load to its unload. It owns the plug-in's one
// window, knows the plug-in's folder and configuration file, and receives the
// eight entry points (entry_points.cpp).
#pragma once

#include <QPointer>

#include <string>

#include "devices/device_config_file.h"
#include "devices/plugin_interface.h"

class CDeviceWindow;

class CDeviceApp {
public:
    CDeviceApp() = default;
    virtual ~CDeviceApp();
    CDeviceApp(const CDeviceApp&) = delete;
    CDeviceApp& operator=(const CDeviceApp&) = delete;

    // gWrite and gRead: called on the thread that runs the machine (a run
    // worker or the GUI thread). They must never block nor touch a widget.
    virtual void Write(int port, int value) = 0;
    virtual int Read(int port) = 0;

    // The rest run on the GUI thread.
    virtual void Configure() {}
    virtual void InitializeIRQ(int* lines) { (void)lines; }
    virtual void Reset() {}
    void ShowWindow();
    void HideWindow();
    // 1 when the message's receiver lies inside this plug-in's window (its
    // controls, its menu, its About box): the host then leaves the event to
    // Qt's normal delivery and keeps it from its own key table.
    int DialogMessage(const OrvelMessage* message);

    // <folder>/<base name>.cfg, the same name the host reads.
    std::string ConfigPath() const { return m_dir + "/" + m_name + ".cfg"; }

    // The whole 286-byte record. A missing or short file reads as false; a
    // failed write gives the reason in plain words when asked.
    bool LoadConfig(DeviceConfigFile& record) const;
    bool SaveConfig(const DeviceConfigFile& record, std::string* reason = nullptr) const;

    // The window, created on first use. GUI thread only; null when no
    // QApplication runs on this thread.
    CDeviceWindow* Window();

protected:
    // The derived application's constructor calls Start once it is complete:
    // it finds the folder and name, reads (or creates) the configuration and
    // creates the window hidden. The derived destructor calls Stop, which
    // destroys the window while the library's code is still mapped.
    void Start();
    void Stop();

    // The device's own steps.
    virtual void ReadSettings() = 0;                   // at load: LoadConfig or defaults + SaveConfig
    virtual CDeviceWindow* CreateDeviceWindow() = 0;   // the window, hidden, no parent
    virtual void WindowDestroyed() {}                  // before the window object goes

private:
    // The folder holding the plug-in file (no trailing separator) and the
    // file's base name in its own case.
    std::string m_dir;
    std::string m_name;
    QPointer<CDeviceWindow> m_window;
};

// Each plug-in defines its one application object and returns it here.
CDeviceApp& TheDeviceApp();
