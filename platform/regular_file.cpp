/*
 * Qt-facing wrappers over posix_file. Paths are encoded with QFile::encodeName, errno codes become
 * text through ErrorText, and reads gather a file in fixed pieces up to a caller's limit.
 */
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "platform/posix_file.h"

namespace {
void SetError(QString* error, int code) {
    if (error) *error = QString::fromStdString(posix_file::ErrorText(code));
}
}  // namespace

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error) {
    int code = 0;
    const int fd = posix_file::OpenRegular(QFile::encodeName(path).constData(), &code);
    if (fd < 0) {
        SetError(error, code);
        return false;
    }
    // Read in pieces up to the limit: the size fstat reports may be stale.
    const qint64 limit = std::clamp<qint64>(maxBytes, 0, std::numeric_limits<qint64>::max() - 1) + 1;
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray bytes;
    bool ok = true;
    while (bytes.size() < limit) {
        const qint64 want = std::min(kPiece, limit - bytes.size());
        const qsizetype before = bytes.size();
        // The buffer is grown before the read and shrunk back to what arrived; a short read means
        // end of file, since ReadUpTo stops early only there.
        bytes.resize(before + want);
        const long long got = posix_file::ReadUpTo(fd, bytes.data() + before, static_cast<std::size_t>(want), &code);
        if (got < 0) {
            ok = false;
            break;
        }
        bytes.resize(before + got);
        if (got < want) break;
    }
    ::close(fd);
    if (!ok) {
        SetError(error, code);
        return false;
    }
    if (out) *out = std::move(bytes);
    return true;
}

bool WriteFileCompletely(const QString& path, const QByteArray& data, QString* error) {
    int code = 0;
    if (posix_file::WriteWhole(QFile::encodeName(path).constData(), data.constData(),
                               static_cast<std::size_t>(data.size()), &code))
        return true;
    SetError(error, code);
    return false;
}

bool IsSameFile(const QString& a, const QString& b) {
    // Equal absolute paths answer at once; otherwise both paths must exist and share a device and
    // an inode.
    if (QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()) return true;
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
