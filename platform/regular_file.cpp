#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error) {
    out->clear();
    const QByteArray name = QFile::encodeName(path);
    Descriptor file;
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        SetError(error, SystemReason(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        SetError(error, SystemReason(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(error, QStringLiteral("It is not a regular file."));
        return false;
    }
    const qint64 limit = maxBytes < 0 ? 0 : maxBytes + 1;
    QByteArray data;
    data.resize(qMin<qint64>(limit, 64 * 1024));
    qint64 got = 0;
    while (got < limit) {
        if (got == data.size()) data.resize(qMin<qint64>(limit, data.size() * 2));
        const ssize_t n = ::read(file.fd, data.data() + got, size_t(data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, SystemReason(errno));
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    data.resize(got);
    *out = std::move(data);
    return true;
}

bool WriteFileCompletely(const QString& path, const QByteArray& data, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    mode_t mode = 0666;
    struct stat old {};
    if (::stat(name.constData(), &old) == 0) {
        // Renaming over a FIFO, a device or a folder would replace it with a file.
        if (!S_ISREG(old.st_mode)) {
            SetError(error, QStringLiteral("It is not a regular file."));
            return false;
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    const QString folder = QFileInfo(path).absolutePath();
    std::string temp = (QFile::encodeName(folder) + "/." + QFile::encodeName(QFileInfo(path).fileName()) +
                        ".XXXXXX").toStdString();
    Descriptor file;
    file.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file.fd < 0) {
        SetError(error, SystemReason(errno));
        return false;
    }
    auto fail = [&](int code) {
        ::unlink(temp.c_str());
        SetError(error, SystemReason(code));
        return false;
    };
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(file.fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += n;
    }
    if (::fchmod(file.fd, mode) != 0 || ::fsync(file.fd) != 0) return fail(errno);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temp.c_str(), name.constData()) != 0) return fail(errno);
    // The rename itself reaches the disk with the folder.
    Descriptor dir;
    dir.fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}
