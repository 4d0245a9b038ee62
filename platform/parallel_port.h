// The parallel port "LPT1:", which on Linux is the first parallel printer
// device. Opened write-only as an existing device: nothing is ever created, and
// no call waits more than a bounded time for a printer that does not answer.
#pragma once

#include <string>

inline constexpr const char* kParallelPortName = "LPT1:";
inline constexpr const char* kDefaultParallelPortPath = "/dev/lp0";

class CParallelPort {
public:
    CParallelPort() = default;
    ~CParallelPort();
    CParallelPort(const CParallelPort&) = delete;
    CParallelPort& operator=(const CParallelPort&) = delete;

    // false when the device does not exist, is busy or may not be written.
    bool Open();
    // One byte; false (with LastError()) when it failed or the port stayed busy
    // for longer than the write timeout.
    bool WriteByte(unsigned char value);
    void Close();  // does nothing when not open
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& LastError() const { return m_lastError; }

    // The device file behind "LPT1:"; tests point it at a file of their own.
    static void SetDevicePath(const std::string& path);
    static std::string DevicePath();
    // How long one byte may wait for a busy port (default 2000 ms).
    static void SetWriteTimeoutMs(int milliseconds);

private:
    int m_fd = -1;
    std::string m_lastError;
};
