// LayoutFile: five bytes beside the executable that a new machine window takes
// its pane heights and its own height from, each a count of 15-pixel rows:
// CPU pane, upper memory pane, registers pane, upper stack pane, window.
// Its name: <executable's folder>/<executable's file name in lower case>.cfg.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class LayoutFile {
public:
    static constexpr int kBytes = 5;
    using Counts = std::array<uint8_t, kBytes>;
    static constexpr Counts kDefaults{15, 3, 15, 0, 24};

    static QString Path();
    // The file's name for the executable as /proc/self/exe names it: its file
    // name in lower case with ".cfg"; the link's mark of an executable replaced
    // on disk while it runs (" (deleted)") is no part of the name.
    static QString FileNameFor(const QString& executable);

    // The counts for a new window. A missing or shorter file is (re)written with
    // the defaults; a longer one gives its first five bytes and is left alone.
    // Anything that cannot be read or written gives the defaults, so a machine
    // window always opens.
    static Counts Read();

    // Replaces the first five bytes, keeping whatever follows them; on failure
    // the old file stays as it was and *error says why.
    static bool Write(const Counts& counts, QString* error);

    // A row count as the file stores it: at most 255.
    static uint8_t CountByte(int rows) { return uint8_t(rows < 0 ? 0 : rows > 255 ? 255 : rows); }
};
