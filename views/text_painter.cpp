/*
 * Chooses one font on first use and renders each of the 256 codes into an 8x15 coverage mask. For
 * every colour pair it then blends those masks into a ready pixel atlas, cached for the life of
 * the process. TextOut copies atlas rows straight into the RGB32 frame, clipped per cell to the
 * frame and the clip band. When a recorder is given, TextOut and Line log every call before
 * drawing, including calls with no frame. Line sets axis-aligned rules pixel by pixel and leaves
 * other lines to QPainter.
 */
#include "views/text_painter.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int kGlyphCount = 256;
// Terminus 8x14: the PCF of Debian's xfonts-terminus is one size per file,
// which Qt takes whole; the OpenType bitmap file of fonts-terminus-otb holds
// every size, of which Qt's font database sees only the smallest.
const char* const kTerminusPaths[] = {
    "/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz",
    "/usr/share/fonts/opentype/terminus/terminus-normal.otb",
};

struct FontChoice {
    QFont font;
    bool bitmap = false;
};

// Each Terminus file is tried in order and is taken only when Qt gives it exactly 14 pixels and an
// 'M' advance of 8. Otherwise the DejaVu loop keeps the size with the smallest advance error among
// those no taller than 15. The strict < keeps the smaller size on a tie. If no size fits, the
// unsized font stands and bitmap stays false.
FontChoice ChooseFont() {
    FontChoice choice;
    for (const char* path : kTerminusPaths) {
        if (!QFile::exists(QString::fromLatin1(path))) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) continue;
        QFont font(families.front());
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        if (QFontInfo(font).pixelSize() == 14 && QFontMetrics(font).horizontalAdvance(QLatin1Char('M')) == kCellWidth) {
            choice.font = font;
            choice.bitmap = true;
            return choice;
        }
    }
    // The size whose advance comes nearest one cell.
    QFont best(QStringLiteral("DejaVu Sans Mono"));
    best.setStyleHint(QFont::Monospace);
    double bestError = 1e9;
    for (int pixels = 8; pixels <= 18; ++pixels) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(pixels);
        const double error =
            std::abs(QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')) - static_cast<double>(kCellWidth));
        if (error < bestError && QFontMetrics(font).height() <= kLineHeight) {
            bestError = error;
            best = font;
        }
    }
    choice.font = best;
    return choice;
}

const FontChoice& Font() {
    // A function-local static, so the font is chosen once, on the first call, with its
    // initialisation guarded by the language.
    static const FontChoice choice = ChooseFont();
    return choice;
}

QChar GlyphChar(int code) {
    if (code == 0x7F) return QChar(0x2302);  // the classic house
    if (code < 0x20) return QLatin1Char(' ');
    // Codes 0x20-0xFF pass through as code points, which for 0x80-0xFF are the Latin-1 characters.
    return QChar(static_cast<char16_t>(code));
}

// Coverage of each glyph in its cell, 0-255, rendered once.
struct GlyphMasks {
    uint8_t coverage[kGlyphCount][kLineHeight][kCellWidth];
};

std::unique_ptr<GlyphMasks> RenderMasks() {
    auto masks = std::make_unique<GlyphMasks>();
    const QFont& font = Font().font;
    const QFontMetrics metrics(font);
    // Centre the font's height in the 15-pixel cell (Terminus 14: one spare
    // line at the bottom).
    const int baseline = std::max(0, (kLineHeight - metrics.height()) / 2) + metrics.ascent();
    QImage cell(kCellWidth, kLineHeight, QImage::Format_RGB32);
    for (int code = 0; code < kGlyphCount; ++code) {
        cell.fill(Qt::black);
        {
            QPainter painter(&cell);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.setClipRect(0, 0, kCellWidth, kLineHeight);
            painter.drawText(0, baseline, QString(GlyphChar(code)));
        }
        for (int y = 0; y < kLineHeight; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
            // The glyph is white on black, so any channel equals the coverage; green is read.
            for (int x = 0; x < kCellWidth; ++x) masks->coverage[code][y][x] = static_cast<uint8_t>(qGreen(line[x]));
        }
    }
    return masks;
}

const GlyphMasks& Masks() {
    static const std::unique_ptr<GlyphMasks> masks = RenderMasks();
    return *masks;
}

// The 256 glyphs in one colour pair, as ready pixels.
struct ColouredGlyphs {
    QRgb pixels[kGlyphCount][kLineHeight][kCellWidth];
};

QRgb Blend(ColorRef back, ColorRef fore, int coverage) {
    // Rounds to nearest: coverage 0 gives b and 255 gives f exactly; b 0, f 255, coverage 128
    // gives 32767 / 255 = 128.
    auto mix = [coverage](int b, int f) { return (b * (255 - coverage) + f * coverage + 127) / 255; };
    // The lowest byte of a ColorRef goes to red, the next to green, the third to blue.
    return qRgb(mix(back & 0xFF, fore & 0xFF), mix((back >> 8) & 0xFF, (fore >> 8) & 0xFF),
                mix((back >> 16) & 0xFF, (fore >> 16) & 0xFF));
}

const ColouredGlyphs& Glyphs(ColorRef back, ColorRef fore) {
    // A handful of colour pairs exist; each is made on first use and kept.
    static std::mutex mutex;
    static std::unordered_map<uint64_t, std::unique_ptr<ColouredGlyphs>> cache;
    // Fore sits above back in the key, so swapping the two colours makes a different entry.
    const uint64_t key = (static_cast<uint64_t>(fore) << 32) | back;
    // The lock covers both the lookup and the build. The returned reference stays valid after
    // unlocking, because each atlas is owned by its unique_ptr and never moves when the map
    // rehashes.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    const GlyphMasks& masks = Masks();
    auto glyphs = std::make_unique<ColouredGlyphs>();
    for (int code = 0; code < kGlyphCount; ++code)
        for (int y = 0; y < kLineHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) glyphs->pixels[code][y][x] = Blend(back, fore, masks.coverage[code][y][x]);
    return *cache.emplace(key, std::move(glyphs)).first->second;
}

}  // namespace

std::string CTextRecorder::RowText(int row, int width) const {
    // A negative width gives an empty string; later drawings overwrite earlier ones cell by cell.
    std::string line(static_cast<size_t>(std::max(width, 0)), ' ');
    for (const TextDrawing& d : texts) {
        if (d.row != row) continue;
        for (size_t i = 0; i < d.text.size(); ++i) {
            const int column = d.column + static_cast<int>(i);
            if (column >= 0 && column < width) line[static_cast<size_t>(column)] = d.text[i];
        }
    }
    return line;
}

const TextDrawing* CTextRecorder::At(int column, int row) const {
    // Scanning from the back returns the latest drawing over the cell.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (it->row == row && column >= it->column && column < it->column + static_cast<int>(it->text.size()))
            return &*it;
    return nullptr;
}

const TextDrawing* CTextRecorder::Find(std::string_view text) const {
    for (const TextDrawing& d : texts)
        if (d.text == text) return &d;
    return nullptr;
}

CTextPainter::CTextPainter(QImage* frame, CTextRecorder* recorder, int clipTop, int clipBottom)
    : m_frame(frame), m_recorder(recorder), m_clipTop(clipTop), m_clipBottom(clipBottom) {}

void CTextPainter::TextOut(int x, int y, std::string_view text, ColorRef back, ColorRef fore) {
    if (m_recorder) {
        // Integer division from pixels to cells: x 19 is column (19 - 3) / 8 = 2, y 32 is row (32
        // - 2) / 15 = 2.
        m_recorder->texts.push_back(TextDrawing{x, y, (x - kTextLeft) / kCellWidth, (y - kTextTop) / kLineHeight,
                                                std::string(text), back, fore});
    }
    if (!m_frame || m_frame->isNull()) return;
    const int width = m_frame->width();
    // Clip whole cells and cell lines to the frame and the clip band.
    const int top = std::max({y, 0, m_clipTop});
    const int bottom = std::min({y + kLineHeight, m_frame->height(), m_clipBottom});
    if (top >= bottom) return;
    const ColouredGlyphs& glyphs = Glyphs(back, fore);
    // scanLine() would ask the image whether it is shared on every line.
    uchar* const bits = m_frame->bits();
    const qsizetype stride = m_frame->bytesPerLine();
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = x + kCellWidth * static_cast<int>(i);
        if (left >= width) break;
        if (left + kCellWidth <= 0) continue;
        const int from = std::max(left, 0);
        // A cell at left -5 copies glyph columns 5-7 into frame columns 0-2; cells wholly left of
        // the frame are skipped, and the loop stops at the first one past its right edge.
        const int to = std::min(left + kCellWidth, width);
        const auto code = static_cast<uint8_t>(text[i]);
        for (int py = top; py < bottom; ++py) {
            // Four bytes a pixel, which holds only for the RGB32 frame the constructor expects.
            auto* line = reinterpret_cast<QRgb*>(bits + stride * py);
            std::memcpy(line + from, &glyphs.pixels[code][py - y][from - left], sizeof(QRgb) * static_cast<size_t>(to - from));
        }
    }
}

void CTextPainter::Line(int x0, int y0, int x1, int y1) {
    if (m_recorder) m_recorder->lines.push_back(LineDrawing{x0, y0, x1, y1});
    if (!m_frame || m_frame->isNull()) return;
    // Like the classic line call, the end point itself is not drawn. Rules
    // across or down a view are set pixel by pixel: a QPainter made for one
    // line costs more than the whole text.
    const QRect bounds = m_frame->rect();
    // Horizontal rule: pixels x0 to x1 - 1, cut to the frame; a row outside the frame draws
    // nothing.
    if (y0 == y1 && x1 > x0) {
        if (y0 < bounds.top() || y0 > bounds.bottom()) return;
        auto* line = reinterpret_cast<QRgb*>(m_frame->scanLine(y0));
        for (int x = std::max(x0, 0); x < std::min(x1, bounds.width()); ++x) line[x] = qRgb(0, 0, 0);
    } else if (x0 == x1 && y1 > y0) {
        if (x0 < bounds.left() || x0 > bounds.right()) return;
        for (int y = std::max(y0, 0); y < std::min(y1, bounds.height()); ++y)
            reinterpret_cast<QRgb*>(m_frame->scanLine(y))[x0] = qRgb(0, 0, 0);
    } else {
        QPainter painter(m_frame);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(x0, y0, x1, y1);
    }
}

// The first call of either static triggers the font choice.
QString CTextPainter::FontFamily() { return Font().font.family(); }

bool CTextPainter::UsesBitmapFont() { return Font().bitmap; }
