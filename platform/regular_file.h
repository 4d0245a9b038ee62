// Reading and writing the user's files so that a special file never blocks the
// program and a failed write never costs the old file.
#pragma once

#include <QByteArray>
#include <QString>

// Reads the whole file at `path` if it is a regular file, opened so that the open
// itself cannot block (O_NONBLOCK, then fstat); at most maxBytes + 1 bytes are read so a
// caller can tell "too long". false with a plain-words reason (e.g. "it is not a regular file",
// the system's strerror text) in *error otherwise.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error);

// Writes `data` as the whole new content of `path`: a temporary file in the same folder,
// written, flushed, fsync'ed, checked, then renamed over `path`. On any failure (no space,
// RLIMIT_FSIZE, I/O error) the temporary file is removed, `path` is left byte for byte as it
// was, and false is returned with the system's reason in *error. A link is written through
// to its target, which a dangling link gets created; a loop of links is refused.
bool WriteFileCompletely(const QString& path, const QByteArray& data, QString* error);

// Whether `a` and `b` name one file: the same absolute path, or, when both
// exist, the same file on the same device however they reach it (other
// spellings, symbolic links, hard links).
bool IsSameFile(const QString& a, const QString& b);
