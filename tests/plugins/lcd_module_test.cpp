// The LCD controller model on its own: what the 8085 program's OUT and IN on
// the three ports do to the display memory and the controller's registers.
#include "lcd/lcd_module.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr uint8_t kInstr = 0x80, kData = 0x81, kCs = 0x82;

using Picture = std::array<uint8_t, CLcdModule::kRamSize>;


Picture Take(CLcdModule& lcd) {
    Picture picture;
    lcd.TakePicture(picture.data());
    return picture;
}

// One OUT, or one IN with the byte it must return.
struct Op {
    bool in;
    int port;
    int value;  // OUT: the value; IN: the expected result
};
Op Out(int port, int value) { return {false, port, value}; }
Op In(int port, int expected) { return {true, port, expected}; }
std::vector<Op> Then(std::vector<Op> ops, const Op& op, int times) {
    ops.insert(ops.end(), times, op);
    return ops;
}

// A page's column as the data port writes it: bit i is row 8 * page + i.
struct ColumnByte {
    int page, column;
    uint8_t value;
};
std::vector<ColumnByte> Columns(int page, int first, int count, uint8_t value) {
    std::vector<ColumnByte> columns;
    for (int c = first; c < first + count; ++c) columns.push_back({page, c, value});
    return columns;
}

Picture PictureOf(const std::vector<ColumnByte>& columns) {
    Picture picture{};
    for (const ColumnByte& c : columns)
        for (int i = 0; i < 8; ++i)
            if (c.value & (1 << i))
                picture[(c.page * 8 + i) * CLcdModule::kBytesPerRow + c.column / 8] |= 0x80 >> (c.column & 7);
    return picture;
}

struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<ColumnByte> picture;  // every other dot is off
    CLcdModule::State state;          // dummy read, chip select, pages and columns left, right
    int32_t dirty;
};

// A module with a blank screen after Reset, its dirty flag taken.
class LcdModuleTest : public ::testing::Test {
protected:
    void SetUp() override { Blank(); }
    void Blank() {
        for (int page = 0; page < 8; ++page) {
            lcd.WritePort(kInstr, 0xB8 | page);
            lcd.WritePort(kInstr, 0x40);
            for (int c = 0; c < 64; ++c) lcd.WritePort(kData, 0);
        }
        lcd.Reset();
        ASSERT_EQ(Take(lcd), Picture{});
    }
    CLcdModule lcd;
};

TEST_F(LcdModuleTest, PortsDriveTheDisplayMemoryAndTheControllerHalves) {
    const Case cases[] = {
        {"the reset state", {}, {}, {0, 0, 0, 0, 0, 0}, 0},
        {"0xFF turns on rows 0-7 in columns 0 and 64", {Out(kData, 0xFF)},
         {{0, 0, 0xFF}, {0, 64, 0xFF}}, {0, 0, 0, 0, 1, 1}, 1},
        {"0x01 turns on the top dot and the seven below off",
         {Out(kData, 0xFF), Out(kInstr, 0x40), Out(kData, 0x01)},
         {{0, 0, 0x01}, {0, 64, 0x01}}, {1, 0, 0, 0, 1, 1}, 1},
        {"64 writes bring the column back to 0 on the same page", Then({Out(kCs, 2)}, Out(kData, 0x80), 64),
         Columns(0, 0, 64, 0x80), {0, 2, 0, 0, 0, 0}, 1},
        {"0xBB sets page 3, 0x45 column 5, and the next read is the dummy one",
         {Out(kInstr, 0xBB), Out(kInstr, 0x45), Out(kData, 0xA5), Out(kInstr, 0x45), In(kData, 0), In(kData, 0xA5)},
         {{3, 5, 0xA5}, {3, 69, 0xA5}}, {0, 0, 3, 3, 6, 5}, 1},
        {"chip select 3: no write, no instruction, a read gives the data port",
         {Out(kCs, 3), Out(kData, 0xFF), Out(kInstr, 0xBB), Out(kInstr, 0x45), In(kData, kData)},
         {}, {0, 3, 0, 0, 0, 0}, 0},
        {"chip select 1: writes and reads use the right half only",
         {Out(kCs, 1), Out(kData, 0xFF), Out(kInstr, 0x40), In(kData, 0), In(kData, 0xFF), In(kData, 0)},
         {{0, 64, 0xFF}}, {0, 1, 0, 0, 0, 2}, 1},
        {"chip select 2: the left half only",
         {Out(kCs, 2), Out(kData, 0x81), Out(kInstr, 0xBF), Out(kInstr, 0x7F), In(kData, 0), In(kData, 0)},
         {{0, 0, 0x81}}, {0, 2, 7, 0, 0, 0}, 1},
        {"both halves selected: a read uses the left half only",
         {Out(kData, 0x3C), Out(kInstr, 0x40), In(kData, 0), In(kData, 0x3C)},
         {{0, 0, 0x3C}, {0, 64, 0x3C}}, {0, 0, 0, 0, 1, 0}, 1},
        {"the instruction port reads 0; display on/off and start lines change nothing",
         {Out(kInstr, 0x3E), Out(kInstr, 0x3F), Out(kInstr, 0xC0), Out(kInstr, 0xD5), Out(kInstr, 0xFF),
          Out(kInstr, 0xB7), In(kInstr, 0)},
         {}, {0, 0, 0, 0, 0, 0}, 0},
        {"the chip-select port and any other port read back their number",
         {In(kCs, kCs), In(0x00, 0x00), In(0xFF, 0xFF), In(0x180, 0x00)}, {}, {0, 0, 0, 0, 0, 0}, 0},
        {"a write to none of the three ports changes nothing", {Out(0x83, 0xFF), Out(0x7F, 0x00)},
         {}, {0, 0, 0, 0, 0, 0}, 0},
        {"ports and values count by their low 8 bits", {Out(0x182, 0x1FC), Out(0x181, 0x1FF)},
         {{0, 0, 0xFF}, {0, 64, 0xFF}}, {0, 0, 0, 0, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        Blank();
        for (const Op& op : c.ops) {
            if (op.in) EXPECT_EQ(lcd.ReadPort(op.port), op.value) << c.name << ": IN " << op.port;
            else lcd.WritePort(op.port, op.value);
        }
        const CLcdModule::State s = lcd.GetState();
        EXPECT_EQ(s.bDummyRead, c.state.bDummyRead) << c.name;
        EXPECT_EQ(s.chipSelect, c.state.chipSelect) << c.name;
        EXPECT_EQ(s.pageLeft, c.state.pageLeft) << c.name;
        EXPECT_EQ(s.pageRight, c.state.pageRight) << c.name;
        EXPECT_EQ(s.columnLeft, c.state.columnLeft) << c.name;
        EXPECT_EQ(s.columnRight, c.state.columnRight) << c.name;
        EXPECT_EQ(lcd.m_bDirty.load(), c.dirty) << c.name;
        EXPECT_EQ(Take(lcd), PictureOf(c.picture)) << c.name;
    }
}

TEST_F(LcdModuleTest, DataPortEqualToTheInstructionPortWritesDataAndReadsStatus) {
    lcd.SetPorts({0x90, 0x90, 0x91});
    lcd.WritePort(0x90, 0x40);  // data, not "set column"
    lcd.WritePort(0x90, 0xFF);
    EXPECT_EQ(lcd.ReadPort(0x90), 0);
    EXPECT_EQ(lcd.GetState().columnLeft, 2);
    EXPECT_EQ(Take(lcd), PictureOf({{0, 0, 0x40}, {0, 1, 0xFF}, {0, 64, 0x40}, {0, 65, 0xFF}}));
    EXPECT_EQ(lcd.ReadPort(0x80), 0x80);  // the old ports are gone
}

TEST(LcdModule, PictureIsNotBlankAfterLoadAndResetKeepsIt) {
    CLcdModule lcd;
    Picture first;
    lcd.TakePicture(first.data());
    int on = 0;
    for (uint8_t byte : first) on += __builtin_popcount(byte);
    EXPECT_GT(on, 0);
    EXPECT_LT(on, CLcdModule::kRamSize * 8);
    EXPECT_EQ(lcd.GetPorts().instr, 0x80);
    EXPECT_EQ(lcd.GetPorts().data, 0x81);
    EXPECT_EQ(lcd.GetPorts().cs, 0x82);

    lcd.WritePort(0x82, 3);
    lcd.WritePort(0x80, 0xBA);
    lcd.Reset();
    EXPECT_EQ(lcd.m_bDirty.load(), 1);
    Picture after;
    lcd.TakePicture(after.data());
    EXPECT_EQ(after, first);
    EXPECT_EQ(lcd.m_bDirty.load(), 0);
    EXPECT_EQ(lcd.GetState().chipSelect, 0);
}

// A machine's thread writes while the GUI thread takes pictures whenever the
// flag is up: once the writer stops, the last picture taken is the final one,
// so no write is ever left off the screen.
TEST_F(LcdModuleTest, AWriteDuringATakeStillReachesTheScreen) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 3000; ++i) lcd.WritePort(kData, (i * 7 + round) & 0xFF);
            done.store(true);
        });
        Picture shown{};
        while (!done.load())
            if (lcd.m_bDirty.load()) lcd.TakePicture(shown.data());
        writer.join();
        if (lcd.m_bDirty.load()) lcd.TakePicture(shown.data());

        lcd.WritePort(kCs, 3);  // no more changes; the final memory, taken fresh:
        Picture final;
        lcd.TakePicture(final.data());
        EXPECT_EQ(shown, final) << round;
        lcd.WritePort(kCs, 0);
    }
}
}  // namespace
