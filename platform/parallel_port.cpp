/*
 * Writes single bytes to a printer device opened non-blocking. When the device reports it is busy,
 * the write waits on poll for at most the shared timeout and then gives up, with a message in
 * LastError. The device path and the timeout are process-wide and shared by every port object; the
 * path is read at Open and the timeout at each wait.
 */
#include "platform/parallel_port.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
std::mutex g_pathMutex;
std::string g_path = kDefaultParallelPortPath;
std::atomic<int> g_writeTimeoutMs{2000};
}  // namespace

void CParallelPort::SetDevicePath(const std::string& path) {
    std::lock_guard lock(g_pathMutex);
    g_path = path;
}

std::string CParallelPort::DevicePath() {
    std::lock_guard lock(g_pathMutex);
    return g_path;
}

void CParallelPort::SetWriteTimeoutMs(int milliseconds) { g_writeTimeoutMs.store(milliseconds); }

CParallelPort::~CParallelPort() { Close(); }

bool CParallelPort::Open() {
    // Reopening closes any earlier descriptor first, so one object never holds two.
    Close();
    // No O_CREAT: a missing device stays missing. O_NONBLOCK: an absent or
    // switched-off printer must not hang the open.
    m_fd = ::open(DevicePath().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_lastError = std::strerror(errno);
        return false;
    }
    return true;
}

bool CParallelPort::WriteByte(unsigned char value) {
    if (m_fd < 0) {
        m_lastError = std::strerror(EBADF);
        return false;
    }
    for (;;) {
        const ssize_t written = ::write(m_fd, &value, 1);
        if (written == 1) return true;
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&p, 1, g_writeTimeoutMs.load());
            } while (ready < 0 && errno == EINTR);
            // When the port is ready for writing, the same byte is tried again; an error, hang-up
            // or invalid flag ends the write instead.
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            if (ready == 0) m_lastError = "The printer does not answer.";
            else m_lastError = std::strerror(ready < 0 ? errno : EIO);
            return false;
        }
        // A write that returns zero bytes is reported as EIO.
        m_lastError = std::strerror(written < 0 ? errno : EIO);
        return false;
    }
}

void CParallelPort::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}
