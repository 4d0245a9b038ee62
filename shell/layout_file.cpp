#include "shell/layout_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/exe_directory.h"
#include "platform/regular_file.h"

namespace {
// More than any layout file needs; a bigger file is not ours to rewrite.
constexpr qint64 kMaxKeptBytes = 1 << 20;

QByteArray Bytes(const LayoutFile::Counts& counts) {
    return QByteArray(reinterpret_cast<const char*>(counts.data()), LayoutFile::kBytes);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
}  // namespace

QString LayoutFile::Path() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const QString executable = error ? QStringLiteral("orvel") : QString::fromStdString(exe.string());
    QString folder = QString::fromStdString(ExeDirectory);
    if (folder.isEmpty() && !error) folder = QString::fromStdString(exe.parent_path().string());
    // Only the file name is lowered: this file system tells case apart, and the
    // folder is wherever the executable really is.
    return folder + QLatin1Char('/') + FileNameFor(executable);
}

QString LayoutFile::FileNameFor(const QString& executable) {
    QString name = executable.section(QLatin1Char('/'), -1);
    // A rebuild while the program runs replaces its file; the layout stays the same file.
    const QString replaced = QStringLiteral(" (deleted)");
    if (name.endsWith(replaced) && name.size() > replaced.size()) name.chop(replaced.size());
    return name.toLower() + QStringLiteral(".cfg");
}

LayoutFile::Counts LayoutFile::Read() {
    const QString path = Path();
    QByteArray data;
    if (!ReadRegularFile(path, kBytes, &data, nullptr)) {
        // Something that is there but cannot be read (a FIFO, no permission)
        // is left alone; only a missing file is created.
        if (!Exists(path)) WriteFileCompletely(path, Bytes(kDefaults), nullptr);
        return kDefaults;
    }
    if (data.size() < kBytes) {
        // A window opens with the defaults whether or not they could be written.
        WriteFileCompletely(path, Bytes(kDefaults), nullptr);
        return kDefaults;
    }
    Counts counts{};
    for (int i = 0; i < kBytes; ++i) counts[i] = uint8_t(data[i]);
    return counts;
}

bool LayoutFile::Write(const Counts& counts, QString* error) {
    const QString path = Path();
    QByteArray data;
    QString reason;
    if (ReadRegularFile(path, kMaxKeptBytes, &data, &reason)) {
        if (data.size() > kMaxKeptBytes) {
            if (error) *error = QStringLiteral("The file is too large.");
            return false;
        }
        // The new file replaces the old one by a rename, which a read-only
        // file would not stop; its owner meant it to stay as it is.
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    } else if (Exists(path)) {
        if (error) *error = reason;
        return false;
    } else {
        data.clear();
    }
    if (data.size() < kBytes) data.resize(kBytes);
    data.replace(0, kBytes, Bytes(counts));
    return WriteFileCompletely(path, data, error);
}
