// The 286-byte ".cfg" record kept beside each plug-in. Header-only, because
// both the host and the plug-ins (which link nothing of Orvel) use it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/posix_file.h"

struct DeviceConfigFile {
    char DeviceTitle[20];       // blank-padded name, zero byte at [19]
    uint8_t PortFlags[256];     // bit 0 IN, bit 1 OUT
    uint8_t InterruptUse[5];    // TRAP, RST 7.5, RST 6.5, RST 5.5, INTR: 1 = used
    uint8_t PrivateBlock[5];    // the device's own settings
};
static_assert(sizeof(DeviceConfigFile) == 286, "the record is 286 bytes on disk");

inline constexpr uint8_t kPortFlagIn = 0x01;
inline constexpr uint8_t kPortFlagOut = 0x02;
// What the host reads: title, port flags, interrupt use.
inline constexpr std::size_t kDeviceConfigHostBytes = 281;

namespace device_config_detail {
inline bool ReadExactly(int fd, void* into, std::size_t n) {
    int error = 0;
    return posix_file::ReadUpTo(fd, into, n, &error) == static_cast<long long>(n);
}
}  // namespace device_config_detail

// The host's read: exactly the first 281 bytes, as reads of 20, 256 and 5.
// False when the file is missing, shorter or not a regular file (a FIFO would
// otherwise hold the caller in its open); the record is then all zero.
inline bool ReadDeviceConfigForHost(const std::string& path, DeviceConfigFile& record) {
    std::memset(&record, 0, sizeof record);
    int error = 0;
    const int fd = posix_file::OpenRegular(path.c_str(), &error);
    if (fd < 0) return false;
    using device_config_detail::ReadExactly;
    DeviceConfigFile read{};
    bool ok = ReadExactly(fd, read.DeviceTitle, sizeof read.DeviceTitle) &&
              ReadExactly(fd, read.PortFlags, sizeof read.PortFlags) &&
              ReadExactly(fd, read.InterruptUse, sizeof read.InterruptUse);
    ::close(fd);
    if (ok) record = read;
    return ok;
}

// The plug-in's read of the whole record. False when missing, shorter or not
// a regular file.
inline bool ReadDeviceConfigFile(const std::string& path, DeviceConfigFile& record) {
    int error = 0;
    const int fd = posix_file::OpenRegular(path.c_str(), &error);
    if (fd < 0) return false;
    DeviceConfigFile read{};
    bool ok = device_config_detail::ReadExactly(fd, &read, sizeof read);
    ::close(fd);
    if (ok) record = read;
    return ok;
}

// The plug-in's write of all 286 bytes: into a temporary file beside the
// target, flushed to the disk, then renamed over it, so a failed write never
// leaves a short file. A directory or special file in its place is left alone.
// On failure *reason, when given, holds why in plain words.
inline bool WriteDeviceConfigFile(const std::string& path, const DeviceConfigFile& record,
                                  std::string* reason = nullptr) {
    int error = 0;
    if (posix_file::WriteWhole(path.c_str(), &record, sizeof record, &error)) return true;
    if (reason) *reason = posix_file::ErrorText(error);
    return false;
}

// The name shown in the Devices list: the characters before the first zero
// byte, at most 20.
inline std::string DeviceTitleText(const DeviceConfigFile& record) {
    const void* zero = std::memchr(record.DeviceTitle, 0, sizeof record.DeviceTitle);
    std::size_t n = zero ? static_cast<const char*>(zero) - record.DeviceTitle
                         : sizeof record.DeviceTitle;
    return std::string(record.DeviceTitle, n);
}

// A title as the plug-ins write it: blank-padded to 19 characters, zero byte last.
inline void SetDeviceTitle(DeviceConfigFile& record, const char* title) {
    std::memset(record.DeviceTitle, ' ', sizeof record.DeviceTitle - 1);
    record.DeviceTitle[sizeof record.DeviceTitle - 1] = 0;
    std::size_t n = std::strlen(title);
    if (n > sizeof record.DeviceTitle - 1) n = sizeof record.DeviceTitle - 1;
    std::memcpy(record.DeviceTitle, title, n);
}
