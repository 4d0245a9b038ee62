// The example program examples/lcd_demo run by the 8085 with Nabrolet loaded:
// the window's picture, at both sizes and inverted, is the border and the two
// lines of text the program draws.
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "machine/machine.h"
#include "tests/plugins/lcd_window_fixture.h"

namespace {
// The glyphs the program's font table should hold, row by row.
const std::map<char, std::vector<const char*>> kGlyphs = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
};

// 64 rows of 128 dots: a border, "HELLO 8085" at row 16 from column 34 and
// "ORVEL LCD" at row 40 from column 37, six columns a character.
std::vector<std::vector<bool>> ExpectedDots() {
    // Indexed as dots[y][x], with 64 rows of 128 columns, all unlit until the border and the text
    // are set.
    std::vector<std::vector<bool>> dots(64, std::vector<bool>(128, false));
    for (int x = 0; x < 128; ++x) dots[0][x] = dots[63][x] = true;
    for (int y = 0; y < 64; ++y) dots[y][0] = dots[y][127] = true;
    // Sets each dot of a 5x7 glyph from its '#' marks. Character i starts at left + 6*i, which
    // leaves one blank column between characters; for example, the third character of "HELLO 8085"
    // starts at column 34 + 12 = 46. kGlyphs.at throws for a character that has no glyph.
    const auto text = [&](const std::string& s, int top, int left) {
        for (std::size_t i = 0; i < s.size(); ++i)
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    dots[top + row][left + 6 * static_cast<int>(i) + col] = kGlyphs.at(s[i])[row][col] == '#';
    };
    // Ten characters from column 34 end at 34 + 6*9 + 4 = 92, on rows 16 to 22. The nine from
    // column 37 end at 37 + 6*8 + 4 = 89, on rows 40 to 46.
    text("HELLO 8085", 16, 34);
    text("ORVEL LCD", 40, 37);
    return dots;
}
}  // namespace

TEST_F(LcdWindowTest, TheExampleProgramDrawsItsPictureAtBothSizesAndInverted) {
    Load();
    std::ifstream file(std::string(ORVEL_EXAMPLES_DIR) + "/lcd_demo.bin", std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(image.empty());
    CMachine machine;  // the program's own memory map: the image lies in ROM
    for (std::size_t a = 0; a < image.size(); ++a)
        machine.m_memory.PokeByte(static_cast<uint16_t>(a), static_cast<uint8_t>(image[a]));
    int steps = 0;
    // Stops when the next opcode is HLT (0x76), so the HLT itself never runs. The million-step cap
    // keeps a program that never halts from hanging the test, and the PC check below catches that
    // case.
    while (machine.m_memory.ReadByte(machine.m_PC) != 0x76 && steps < 1000000) {
        machine.Step();
        ++steps;
    }
    ASSERT_EQ(machine.m_PC, 0x0059) << "ends on its HLT";

    const std::vector<std::vector<bool>> dots = ExpectedDots();
    struct Case {
        bool doubleSize, invert;
    } cases[] = {{true, false}, {false, false}, {false, true}, {true, true}};
    // The locals take the window as double size and not inverted. Each case triggers only the
    // actions that differ from the previous case, so the four cases visit every combination.
    bool doubleSize = true, invert = false;
    for (const Case& c : cases) {
        if (c.doubleSize != doubleSize) Action("doubleSizeAction")->trigger();
        if (c.invert != invert) Action("invertColorsAction")->trigger();
        doubleSize = c.doubleSize;
        invert = c.invert;
        // At double size each dot covers a 2x2 block of pixels, so pixel (x, y) maps back to dot
        // (x/2, y/2).
        const int scale = doubleSize ? 2 : 1;
        const QImage grab = m_lcd->grab().toImage();
        ASSERT_EQ(grab.size(), QSize(128 * scale, 64 * scale));
        int wrong = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                // Comparing with invert flips the expected colour: a lit dot is black normally and
                // white when inverted.
                const bool dark = dots[y / scale][x / scale] != invert;
                // Counts every pixel that differs, so a single failure reports how much of the
                // picture is wrong.
                wrong += grab.pixel(x, y) != (dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        EXPECT_EQ(wrong, 0) << "double " << doubleSize << " invert " << invert;
        const QString dir = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            grab.save(QString("%1/lcd_demo_%2_%3.png").arg(dir).arg(scale).arg(invert ? "inverted" : "normal"));
    }
}
