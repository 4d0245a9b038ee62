// The registers panel's texts, positions and colour rules, built from register
// states without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "views/register_items.h"

namespace {

// Returns the first item whose pixel position matches exactly, or null when there is none, so At
// can report "(none)" as an ordinary text mismatch.
const RegisterItem* Find(const std::vector<RegisterItem>& items, int x, int y) {
    for (const RegisterItem& item : items)
        if (item.x == x && item.y == y) return &item;
    return nullptr;
}

// The text at (x, y) and whether it is highlighted, or "(none)".
std::string At(const std::vector<RegisterItem>& items, int x, int y, bool* highlight = nullptr) {
    const RegisterItem* item = Find(items, x, y);
    if (!item) return "(none)";
    // The flag is written only when an item exists, so callers preset it to the opposite of what
    // they expect and a missing item still fails their colour check.
    if (highlight) *highlight = item->color == RegisterColor::Highlight;
    return item->text;
}

// A and F read as hex, 8-bit binary and three-digit decimal, and SP as hex and five-digit decimal:
// F = D5 is 11010101, or 213. That value sets all five flags shown at x 115.
TEST(RegisterItems, AccumulatorStackPointerAndFlags) {
    RegisterState state;
    state.a = 0x3C;
    state.sp = 0xFFFF;
    state.f = 0xD5;
    const std::vector<RegisterItem> items = BuildRegisterItems(state, "");
    EXPECT_EQ(At(items, 3, 2), "A:3C:00111100:060");
    EXPECT_EQ(At(items, 3, 92), "SP:FFFF:65535");
    EXPECT_EQ(At(items, 3, 17), "F:D5:11010101:213");
    for (int y : {47, 62, 77, 92, 107}) {
        bool highlight = false;
        // Each flag text is a two-character prefix followed by the bit, so substr(2) leaves just
        // the bit.
        EXPECT_EQ(At(items, 115, y, &highlight).substr(2), "1");
        EXPECT_TRUE(highlight) << "flag at y " << y;
    }
    // Bit 5 and bit 1 of F are not flags of the panel.
    state.f = FLAG_X5 | FLAG_V;
    // With only these two bits of F set, no item at all may take the highlight colour.
    for (const RegisterItem& item : BuildRegisterItems(state, ""))
        EXPECT_EQ(item.color, RegisterColor::Text) << item.text;
}

// A line lights only when its count is above zero: 1, 5 and 100 light, while 0 and -1 do not. The
// five lines lie on y 137 at x 3, 43, 67, 91 and 115, in the order set here.
TEST(RegisterItems, InterruptLinesLightWhenAboveZero) {
    RegisterState state;
    state.lines[Trap] = 1;
    state.lines[Rst75] = 0;
    state.lines[Rst65] = 5;
    state.lines[Rst55] = -1;
    state.lines[Intr] = 100;
    const std::vector<RegisterItem> items = BuildRegisterItems(state, "");
    const struct {
        int x;
        bool lit;
    } lines[] = {{3, true}, {43, false}, {67, true}, {91, false}, {115, true}};
    for (const auto& line : lines) {
        // Preset to the wrong answer so that a line with no item fails the check.
        bool highlight = !line.lit;
        At(items, line.x, 137, &highlight);
        EXPECT_EQ(highlight, line.lit) << "line at x " << line.x;
    }
}

// The bus text depends on the opcode line. Single-byte RST opcodes give their number (FF gives 7,
// C7 gives 0, CF gives 1). CD gives "call" with the address's low 16 bits (12345 gives 2345). Any
// other opcode, including 1C7, gives "(no irq)". An intr of 0 also gives "(no irq)", yet -3 still
// shows "rst 5". The INT lamp at x 115 follows intr > 0 alone.
TEST(RegisterItems, BusTexts) {
    const struct {
        int32_t intr, opcode, address;
        const char* text;
        bool intLit;
    } cases[] = {
        {100, 0xFF, 0, " rst 7   ", true},       {100, 0xC7, 0, " rst 0   ", true},
        {100, 0xCF, 0, " rst 1   ", true},       {-3, 0xEF, 0, " rst 5   ", false},
        {0, 0xEF, 0, " (no irq)  ", false},      {100, 0xCD, 0x12345, "call 2345  ", true},
        {-3, 0xCD, 0xFFFF, "call FFFF  ", false}, {100, 0xC3, 0, " (no irq)  ", true},
        {100, 0x1C7, 0, " (no irq)  ", true},    {100, 0x07, 0, " (no irq)  ", true},
    };
    for (const auto& c : cases) {
        RegisterState state;
        state.lines[Intr] = c.intr;
        state.lines[IntrOpcode] = c.opcode;
        state.lines[IntrAddress] = c.address;
        const std::vector<RegisterItem> items = BuildRegisterItems(state, "");
        bool highlight = !c.intLit;
        EXPECT_EQ(At(items, 3, 152), std::string("INT Bus:") + c.text) << c.intr << " " << c.opcode;
        At(items, 115, 137, &highlight);
        EXPECT_EQ(highlight, c.intLit) << c.intr;
    }
}

// With only MASK_RST65 set, only M6 reads 1, and a nonzero interruptEnable shows EI instead of DI.
TEST(RegisterItems, MasksAndEnable) {
    RegisterState state;
    state.interruptMask = MASK_RST65;
    state.interruptEnable = 1;
    EXPECT_EQ(At(BuildRegisterItems(state, ""), 3, 167), "M7:0 M6:1 M5:0 EI");
}

// The rate is the unsigned difference ticks - last, read as MHz and cut to six characters rather
// than rounded: 12345678 gives 12.345. In the wrap case the difference is 500000 + 499999 + 1 =
// 1000000, which gives 1.0000. For 0 - 1000 it is 4294966296, which gives 4294.9.
TEST(RegisterItems, ClockTextIsTheCutRateOfThePeriod) {
    const struct {
        uint32_t ticks, last;
        const char* text;
    } cases[] = {
        {2000000, 0, "2.0000"},         {12345678, 0, "12.345"}, {123456789, 0, "123.45"},
        {5000, 5000, "0.0000"},         {3000000, 0, "3.0000"},
        // Across the wrap of the T-state counter the difference stays 1,000,000.
        {500000, 0xFFFFFFFFu - 499999u, "1.0000"},
        // A count that fell back (a reset) reads as thousands of MHz for a second.
        {0, 1000, "4294.9"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.ticks, c.last), c.text) << c.ticks << " " << c.last;
}

// The clock item is the earlier text padded with " Mhz" and five spaces, and the ticks print as
// ten digits, up to 4294967295.
TEST(RegisterItems, ClockItemsCoverALongerEarlierText) {
    RegisterState state;
    state.ticks = 1234567890u;
    const std::vector<RegisterItem> items = BuildRegisterItems(state, "3.0000");
    EXPECT_EQ(At(items, 3, 197), "Clock: 3.0000 Mhz     ");
    EXPECT_EQ(At(items, 3, 212), "Ticks: 1234567890");
    state.ticks = 0xFFFFFFFFu;
    EXPECT_EQ(At(BuildRegisterItems(state, ""), 3, 212), "Ticks: 4294967295");
}

}  // namespace
