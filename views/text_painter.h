// The one way the machine views put text on screen: the fixed cells of
// text_grid.h, 8 pixels wide and 15 high, row r at y = 2 + 15*r, column c at
// x = 3 + 8*c. Every character is drawn opaque in its own cell (its
// background, then its glyph), so no position depends on a font's metrics and
// a redraw covers what was there.
//
// The painter draws into an RGB32 image (a view's frame, shown in one blit),
// copying each cell from a glyph atlas made once per colour pair. A recorder,
// when given, receives every drawing (text, cell, colours; lines), so tests
// compare exact texts at exact cells without reading pixels.
//
// Glyphs: Terminus 8x14 (Debian xfonts-terminus) when installed, else
// DejaVu Sans Mono at the pixel size whose advance is nearest 8. Byte 0x7F
// shows as U+2302, bytes below 0x20 as blanks, 0x80-0xFF as Latin-1.
#pragma once

#include <QImage>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "shell/color_scheme.h"
#include "views/text_grid.h"

struct TextDrawing {
    int x = 0;
    int y = 0;
    int column = 0;  // (x - 3) / 8
    int row = 0;     // (y - 2) / 15
    std::string text;
    ColorRef back = 0;
    ColorRef fore = 0;
};

struct LineDrawing {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// What drawings put where, in drawing order. Lookups replay the drawings, so
// a later text covers an earlier one as on screen.
class CTextRecorder {
public:
    std::vector<TextDrawing> texts;
    std::vector<LineDrawing> lines;

    void Clear() {
        texts.clear();
        lines.clear();
    }
    // The characters of `row` as the screen shows them, `width` cells from
    // column 0; cells no drawing covered are blanks.
    std::string RowText(int row, int width = 54) const;
    // The last drawing that covers the cell, or null.
    const TextDrawing* At(int column, int row) const;
    // The first drawing whose text is exactly `text`, or null.
    const TextDrawing* Find(std::string_view text) const;
};

class CTextPainter {
public:
    // Draws into `frame` (Format_RGB32; may be null to record only) and, when
    // `recorder` is set, records every drawing. Text wholly above `clipTop`
    // or at or below `clipBottom` (pixel lines) is recorded but not drawn: a
    // paint of part of a view leaves the rest of its frame as it was.
    CTextPainter(QImage* frame, CTextRecorder* recorder, int clipTop = 0, int clipBottom = 1 << 30);

    // Text with its left edge at x and its top at y, one cell a character.
    void TextOut(int x, int y, std::string_view text, ColorRef back, ColorRef fore);
    // TextOut at the cell of column c, row r.
    void TextAt(int column, int row, std::string_view text, ColorRef back, ColorRef fore) {
        TextOut(ColumnX(column), RowY(row), text, back, fore);
    }
    // A one-pixel black line between two points (horizontal or vertical).
    void Line(int x0, int y0, int x1, int y1);

    // The font family whose glyphs fill the cells, and whether it is the
    // 8x14 Terminus bitmap font.
    static QString FontFamily();
    static bool UsesBitmapFont();

private:
    QImage* m_frame;
    CTextRecorder* m_recorder;
    int m_clipTop;
    int m_clipBottom;
};
