// The fixed-cell painter: recorded cells, and pixels that match the record.
#include <QImage>

#include <gtest/gtest.h>

#include "views/text_painter.h"

namespace {

// Background and foreground colours shared by the tests; they differ, so foreground pixels can be
// counted against the background.
constexpr ColorRef kBack = MakeColorRef(0xC0, 0xC0, 0xC0);
constexpr ColorRef kFore = MakeColorRef(0x00, 0x00, 0xFF);

// Counts the pixels in one kCellWidth by kLineHeight cell with its top-left corner at (x, y) that
// differ from the background; a blank cell gives 0.
int ForegroundPixels(const QImage& image, int x, int y, ColorRef back) {
    int n = 0;
    for (int py = y; py < y + kLineHeight; ++py)
        for (int px = x; px < x + kCellWidth; ++px)
            if (image.pixel(px, py) != ToQColor(back).rgb()) ++n;
    return n;
}

// The values fit a row pitch of 15 after a 2-pixel top margin and a column pitch of 8 after a
// 3-pixel left margin: RowY(20) = 2 + 15 * 20 = 302, and ColumnX(15) = 3 + 8 * 15 = 123.
TEST(TextPainter, RowAndColumnGeometry) {
    EXPECT_EQ(RowY(0), 2);
    EXPECT_EQ(RowY(20), 302);
    EXPECT_EQ(ColumnX(15), 123);
    // A view 17 pixels high has one row, 32 two, below 17 none.
    const struct {
        int height;
        int rows;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {31, 1}, {32, 2}, {301, 19}, {302, 20}, {3856, 256}, {3871, 257}};
    for (const auto& c : cases) EXPECT_EQ(RowsForHeight(c.height), c.rows) << c.height;
}

TEST(TextPainter, RecordsTextCellAndColours) {
    CTextRecorder recorder;
    CTextPainter painter(nullptr, &recorder);
    // TextOut takes pixel coordinates and TextAt takes cell coordinates: x 43 is 3 + 8 * 5, column
    // 5, and y 17 is 2 + 15, row 1.
    painter.TextOut(43, 17, "AB", kBack, kFore);
    painter.TextAt(2, 1, "x", kFore, kBack);
    ASSERT_EQ(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[0].column, 5);
    EXPECT_EQ(recorder.texts[0].row, 1);
    // Cells without recorded text read as spaces: column 2 holds x, and columns 5 and 6 hold AB.
    EXPECT_EQ(recorder.RowText(1, 8), "  x  AB ");
    ASSERT_NE(recorder.At(6, 1), nullptr);
    EXPECT_EQ(recorder.At(6, 1)->back, kBack);
    // The fourth argument is the background, and TextAt passed kFore there.
    EXPECT_EQ(recorder.At(2, 1)->back, kFore);
    EXPECT_EQ(recorder.At(7, 1), nullptr);
    EXPECT_NE(recorder.Find("AB"), nullptr);
}

TEST(TextPainter, EachCellIsOpaqueAndCoversWhatWasThere) {
    QImage frame(200, 40, QImage::Format_RGB32);
    frame.fill(Qt::red);
    CTextPainter painter(&frame, nullptr);
    // Two cells from pixel (3, 2) cover x 3 to 18 and y 2 to 16, and every pixel takes the
    // background colour even though the text is spaces.
    painter.TextAt(0, 0, "  ", kBack, kFore);
    for (int y = 2; y < 17; ++y)
        for (int x = 3; x < 19; ++x) ASSERT_EQ(frame.pixel(x, y), ToQColor(kBack).rgb()) << x << "," << y;
    // Outside the cells nothing changed.
    EXPECT_EQ(frame.pixel(2, 2), QColor(Qt::red).rgb());
    EXPECT_EQ(frame.pixel(19, 2), QColor(Qt::red).rgb());
    EXPECT_EQ(frame.pixel(3, 17), QColor(Qt::red).rgb());
}

TEST(TextPainter, GlyphsShowInTheirOwnCellsOnly) {
    QImage frame(100, 20, QImage::Format_RGB32);
    frame.fill(Qt::white);
    CTextPainter painter(&frame, nullptr);
    painter.TextAt(0, 0, "M M", kBack, kFore);
    EXPECT_GT(ForegroundPixels(frame, ColumnX(0), RowY(0), kBack), 4);
    // The space in column 1 leaves its whole cell in the background colour.
    EXPECT_EQ(ForegroundPixels(frame, ColumnX(1), RowY(0), kBack), 0);
    EXPECT_GT(ForegroundPixels(frame, ColumnX(2), RowY(0), kBack), 4);
    // The same glyph is the same pixels in any cell.
    EXPECT_EQ(frame.copy(ColumnX(0), RowY(0), 8, 15), frame.copy(ColumnX(2), RowY(0), 8, 15));
}

TEST(TextPainter, ByteSevenFHasAVisibleGlyph) {
    QImage frame(20, 20, QImage::Format_RGB32);
    CTextPainter painter(&frame, nullptr);
    // Byte 0x7F must still draw more than 4 non-background pixels.
    painter.TextAt(0, 0, "\x7f", kBack, kFore);
    EXPECT_GT(ForegroundPixels(frame, ColumnX(0), RowY(0), kBack), 4);
}

TEST(TextPainter, ClipsAtTheFrameEdges) {
    QImage frame(30, 10, QImage::Format_RGB32);
    frame.fill(Qt::white);
    CTextPainter painter(&frame, nullptr);
    // Six 8-pixel cells from (-4, -5) span x -4 to 43 and y -5 to 9, so pixel (29, 9) lies in the
    // fifth cell and shows its background.
    painter.TextOut(-4, -5, "MMMMMM", kBack, kFore);  // runs off left, top and right
    EXPECT_EQ(frame.pixel(29, 9), ToQColor(kBack).rgb());
}

TEST(TextPainter, TextOutsideTheClipBandIsRecordedButNotDrawn) {
    // Rows 0, 1 and 2; the band covers row 1 and the top 3 lines of row 2.
    QImage frame(40, RowY(3), QImage::Format_RGB32);
    frame.fill(Qt::red);
    CTextRecorder recorder;
    // The band is half-open: its top line RowY(1) is drawn and its bottom line RowY(2) + 3 is not.
    CTextPainter painter(&frame, &recorder, RowY(1), RowY(2) + 3);
    for (int row = 0; row < 3; ++row) painter.TextAt(0, row, " ", kBack, kFore);
    // Recording ignores the band, so all three rows are recorded.
    EXPECT_EQ(recorder.texts.size(), 3u);
    const struct {
        int y;
        bool drawn;
    } lines[] = {{RowY(0), false}, {RowY(1) - 1, false}, {RowY(1), true},        {RowY(2) - 1, true},
                 {RowY(2), true},  {RowY(2) + 2, true},  {RowY(2) + 3, false}, {RowY(3) - 1, false}};
    for (const auto& line : lines)
        EXPECT_EQ(frame.pixel(ColumnX(0), line.y), line.drawn ? ToQColor(kBack).rgb() : QColor(Qt::red).rgb()) << line.y;
}

TEST(TextPainter, RulesStopBeforeTheirEndPoint) {
    QImage frame(20, 20, QImage::Format_RGB32);
    frame.fill(Qt::white);
    CTextPainter painter(&frame, nullptr);
    painter.Line(2, 5, 10, 5);
    painter.Line(15, 1, 15, 9);
    const QRgb black = qRgb(0, 0, 0);
    const struct {
        int x;
        int y;
        bool set;
    } pixels[] = {{1, 5, false}, {2, 5, true},  {9, 5, true},   {10, 5, false}, {2, 4, false},
                  {15, 0, false}, {15, 1, true}, {15, 8, true}, {15, 9, false}, {14, 4, false}};
    for (const auto& p : pixels) EXPECT_EQ(frame.pixel(p.x, p.y) == black, p.set) << p.x << "," << p.y;
    // Rules that run off the frame are cut at its edges.
    painter.Line(-5, 19, 40, 19);
    painter.Line(0, -3, 0, 50);
    EXPECT_EQ(frame.pixel(19, 19), black);
    EXPECT_EQ(frame.pixel(0, 0), black);
    EXPECT_EQ(frame.pixel(0, 19), black);
}

TEST(TextPainter, FontIsTheBitmapCellFontWhenInstalled) {
    // When UsesBitmapFont is false, the test is skipped and reports the family in use.
    if (!CTextPainter::UsesBitmapFont()) GTEST_SKIP() << "Terminus not installed; using " << CTextPainter::FontFamily().toStdString();
    EXPECT_TRUE(CTextPainter::FontFamily().contains("Terminus", Qt::CaseInsensitive));
}

}  // namespace
