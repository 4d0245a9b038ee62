// Special files in place of the files a reader expects, and a guard that keeps
// a reader that waits on a FIFO from hanging the test: if the guarded call has
// not returned within a generous limit, the guard opens the FIFO's writing end
// (which releases an open() waiting for a writer), closes it again (so a read
// sees the end of the file), and records that the reader blocked.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

enum class SpecialFile { Fifo, Directory };

inline const char* SpecialFileName(SpecialFile kind) { return kind == SpecialFile::Fifo ? "FIFO" : "directory"; }

// Makes `path` a FIFO or an empty directory; false when it cannot.
inline bool MakeSpecialFile(const std::string& path, SpecialFile kind) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (kind == SpecialFile::Fifo) return ::mkfifo(path.c_str(), 0600) == 0;
    return std::filesystem::create_directory(path, error);
}

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_path(std::move(path)), m_thread([this, limit] { Watch(limit); }) {}
    ~FifoWatchdog() { Stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when the guarded call had to be released.
    bool Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        return m_released;
    }

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; })) return;
        m_released = true;
        // Until the reader returns: it may open the FIFO more than once.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; })) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_released = false;  // written by the watch thread, read after join
    std::thread m_thread;
};
