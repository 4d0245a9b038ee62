// The POSIX core of the regular-file services: an open that cannot block and
// admits regular files only, and a write that either replaces a file whole or
// leaves it as it was. Header-only and Qt-free, because the device tables and
// the plug-ins (which link nothing of Orvel) use it as well as
// platform/regular_file.cpp.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

namespace posix_file {

// The error code for "exists but is not a regular file"; no system call
// returns a negative errno.
inline constexpr int kNotRegular = -1;

// The reason in plain words: the system's text for an errno.
inline std::string ErrorText(int error) {
    if (error == kNotRegular) return "it is not a regular file";
    return std::generic_category().message(error);
}

// Opens `path` for reading if it is a regular file; -1 with *error otherwise.
// A FIFO without a writer (or a device) would make a plain open wait forever:
// the type is looked at before the open, and the open is non-blocking and
// checked again with fstat, in case the name changed in between.
inline int OpenRegular(const char* path, int* error, struct stat* info = nullptr) {
    struct stat st {};
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = kNotRegular;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    const int statResult = ::fstat(fd, &st);
    const int statError = errno;
    if (statResult != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = statResult != 0 ? statError : kNotRegular;
        return -1;
    }
    // Regular files ignore O_NONBLOCK; cleared so that reads are plain ones.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info) *info = st;
    return fd;
}

// Reads up to n bytes; fewer only at the end of the file. -1 with *error.
inline long long ReadUpTo(int fd, void* into, std::size_t n, int* error) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, static_cast<char*>(into) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *error = errno;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(got);
}

namespace detail {
inline bool WriteAll(int fd, const void* data, std::size_t n, int* error) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, static_cast<const char*>(data) + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            *error = errno;
            return false;
        }
        if (w == 0) {
            *error = EIO;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// A link is written through to its target, as the user sees one file, even
// a target that does not exist yet. Follows the chain of links by hand, as
// the system would, up to its own limit; a longer chain is a loop (ELOOP).
inline bool FinalPath(const char* path, std::string* target, int* error) {
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == kMaxLinks) {
            *error = ELOOP;
            return false;
        }
        std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), next.data(), next.size());
        if (length < 0) {
            *error = errno;
            return false;
        }
        // A link that grew since lstat: read once more with room enough.
        if (static_cast<std::size_t>(length) == next.size()) continue;
        next.resize(static_cast<std::size_t>(length));
        // A relative link is relative to the folder holding it.
        const std::size_t slash = current.rfind('/');
        if (!next.empty() && next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        current = std::move(next);
    }
    *target = std::move(current);
    return true;
}

inline std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

inline std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace detail

// Writes `data` as the whole new content of `path`: into a new file in the
// same folder, flushed to the disk and checked, then renamed over `path`. On
// any failure (no space, a file-size limit, an I/O error) the new file is
// removed, `path` stays byte for byte as it was, and *error holds the errno
// (kNotRegular when `path` is a directory, FIFO or device: never replaced).
// A link is written through, a dangling one by creating its target; a loop
// of links is refused with ELOOP.
inline bool WriteWhole(const char* path, const void* data, std::size_t n, int* error) {
    std::string target;
    if (!detail::FinalPath(path, &target, error)) return false;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        *error = kNotRegular;
        return false;
    }
    // A file the user cannot write stays so, although its folder would let a
    // rename replace it.
    if (existed && ::access(target.c_str(), W_OK) != 0) {
        *error = errno;
        return false;
    }

    const std::string folder = detail::FolderOf(target);
    // Cut so that the temporary name stays within the folder's name limit.
    const std::string base = detail::NameOf(target).substr(0, 200);
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "/." + base + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" +
               std::to_string(serial.fetch_add(1));
        // 0666 less the umask, as any new file; an existing file's mode is kept below.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const auto fail = [&](int code) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        *error = code;
        return false;
    };
    if (existed) (void)::fchmod(fd, old.st_mode & 07777);
    int code = 0;
    if (!detail::WriteAll(fd, data, n, &code)) return fail(code);
    // Space that the file system only claims when it writes back (delayed
    // allocation, network folders) shows up here or at close.
    // EINVAL: a file system that cannot sync at all; the checks below still hold.
    if (::fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0) return fail(errno);
    if (written.st_size != static_cast<off_t>(n)) return fail(EIO);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    // The rename itself to the disk; the new content is complete either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace posix_file
