// Whole-file reads and writes for the program's small files: a read never
// blocks on a FIFO or a device, and a write either completes or leaves the old
// file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// Regular files only, opened non-blocking; reads at most maxBytes + 1 bytes; false with a plain-words reason otherwise.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error);
// Temp file in the same folder + flush + fsync + rename; the old file untouched on failure; false with the system's reason.
bool WriteFileCompletely(const QString& path, const QByteArray& data, QString* error);
