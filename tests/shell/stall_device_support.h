// The test plug-in that answers late or never (fixtures/stall_device.c), put
// in a program folder's Devices with a record routing the given ports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "devices/device_config_file.h"

struct StallPort {
    uint8_t port;
    uint8_t flags;  // kPortFlagIn, kPortFlagOut or both
};

// Copies the built plug-in from `library` into `exeDirectory`/Devices as
// Stall.d85, titled "Stall", beside its Stall.cfg.
inline void InstallStallDevice(const std::string& library, const std::string& exeDirectory,
                               std::initializer_list<StallPort> ports) {
    const std::filesystem::path devices = std::filesystem::path(exeDirectory) / "Devices";
    std::filesystem::create_directories(devices);
    std::filesystem::copy_file(library, devices / "Stall.d85");
    DeviceConfigFile record{};
    SetDeviceTitle(record, "Stall");
    for (const StallPort& p : ports) record.PortFlags[p.port] = p.flags;
    std::ofstream(devices / "Stall.cfg", std::ios::binary).write(reinterpret_cast<const char*>(&record), sizeof record);
}
