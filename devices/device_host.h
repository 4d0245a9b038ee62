// The plug-in host's table work, apart from any widget: listing the "*.d85"
// files of the Devices folder, loading, configuring and unloading plug-ins,
// and routing their ports. GUI thread only (the machine's IN and OUT meet it
// through each machine's DeviceCallWord).
#pragma once

#include <string>
#include <vector>

#include "devices/device_call_word.h"
#include "devices/device_config_file.h"

// DeviceSlot::loaded while a slot's library is in memory for one gConfigure
// call only: only gConfigure is bound, so nothing that looks for loaded == 1
// (clicks, Program reset, the message offering) reaches it.
inline constexpr int32_t kSlotConfiguring = 2;

// One row of the Devices list.
struct DeviceListRow {
    std::string fileName;  // the file's real name, e.g. "Vartine.d85"
    std::string name;      // column "Device Name"
    std::string status;    // "Loaded" or "Waiting"
    std::string ports;     // "80h,81h,82h"; empty when no port is named
    std::string irqs;      // "TRAP,RST7.5,..." or "-"
    bool hasSlot = true;   // false for files beyond the hundredth
};

// ExeDirectory + "/Devices/".
std::string DevicesFolder();

// Lists the plug-in files (names ending in ".d85", any case) sorted by name,
// pairs the i-th with slot i and rewrites that slot's path. A loaded slot
// keeps its library. Files beyond the hundredth are listed without a slot.
std::vector<DeviceListRow> ListDevices();

// Column texts from a configuration record.
std::string PortsText(const DeviceConfigFile& record);
std::string InterruptsText(const DeviceConfigFile& record);

// Loads the slot's library, binds all eight entry points, shows the device's
// window, hands it InterruptLines, marks the slot loaded and routes its ports.
// A library that does not load or lacks an entry point is closed again and
// the user is told which file and why; the slot stays not loaded.
bool LoadDevice(int slot);

// Marks the slot not loaded, removes its routes and releases its library once
// no machine is inside it. False, after the message "unload error", when the
// release fails; false after a message naming the device and port when a
// machine stays inside it for seconds: the slot is then left loaded and routed.
bool UnloadDevice(int slot);

// gShowWindow of a loaded slot.
void ShowDevice(int slot);

// gConfigure of a loaded slot, then its routes anew from its file; a slot not
// loaded is loaded for the call only (a short load) and gets no routes.
void ConfigureDevice(int slot);

// Routes the ports its configuration file names to the slot (routing
// overwrites other devices' claims); nothing when the file is unreadable.
void LoadDeviceConfig(int slot);

// Every port-map entry that holds the slot becomes -1; returns when no
// machine is inside a call those entries let in (or after a few seconds). The interrupt block is
// left alone: its words are requests and hold times, not slot numbers.
void UnassignDevice(int slot);

// At exit, before the QApplication goes: unloads every loaded plug-in, so no
// plug-in window outlives the GUI. Silent.
void UnloadAllDevices();

// What the user is told about a machine stuck inside a plug-in: the device's
// name and the port, e.g. The device "Basic I/O" does not answer: a machine
// has been waiting for its IN from port 20h. Empty when `call` is inside none.
std::string DeviceNotAnsweringText(const DeviceCall& call);
