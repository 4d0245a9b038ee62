// The registers view in a window: every item at its cell in its colours, the
// three rules, and the one-second clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "data_view_fixture.h"
#include "devices/device_tables.h"
#include "shell/command_ids.h"
#include "views/register_items.h"
#include "views/registers_view.h"

namespace {

using RegistersWindow = ShownView<CRegistersView>;

// Each test gets a fresh document in a shown window; the destructor resets the device tables so
// values stored by one test do not reach the next.
class RegistersView : public ::testing::Test {
protected:
    RegistersView() : w(16, 160) {}
    ~RegistersView() override { ResetDeviceTables(); }

    // The drawing at pixel (x, y) must be `text`; returns its text colour.
    ColorRef Expect(const CTextRecorder& r, int x, int y, const std::string& text) {
        // Only the first drawing at that exact pixel counts; its background must be the scheme's
        // background, so any colour difference lies in the foreground.
        for (const TextDrawing& d : r.texts)
            if (d.x == x && d.y == y) {
                EXPECT_EQ(d.text, text) << "at " << x << "," << y;
                EXPECT_EQ(d.back, w.doc.m_colors.crBackground) << text;
                return d.fore;
            }
        // On a miss it returns 0 instead of stopping, so the caller's colour comparison fails as
        // well and the loop goes on to the remaining items.
        ADD_FAILURE() << "nothing drawn at " << x << "," << y << ", wanted " << text;
        return 0;
    }
    template <class Change>
    void Set(Change change) {
        // The machine is changed only while the document's lock is held, and the lock is released
        // before the view draws.
        MachineLock lock = w.doc.LockMachine();
        change(lock.Machine());
    }

    RegistersWindow w;
};

// Exactly these 21 texts are drawn, each once in the text colour; the count check catches any
// extra item. Before any timer tick the clock text is empty, giving "Clock:  Mhz".
TEST_F(RegistersView, FreshMachine) {
    const CTextRecorder& r = w.Draw();
    const ColorRef text = w.doc.m_colors.crText;
    const struct {
        int x, y;
        const char* text;
    } items[] = {
        {3, 2, "A:00:00000000:000"}, {3, 17, "F:00:00000000:000"}, {115, 47, "S:0"},  {115, 62, "Z:0"},
        {115, 77, "A:0"},            {115, 92, "P:0"},             {115, 107, "C:0"}, {3, 47, "BC:0000:00000"},
        {3, 62, "DE:0000:00000"},    {3, 77, "HL:0000:00000"},     {3, 92, "SP:0000:00000"},
        {3, 107, "PC:0000:00000"},   {3, 137, "TRAP"},             {43, 137, "R7"},   {67, 137, "R6"},
        {91, 137, "R5"},             {115, 137, "INT"},            {3, 152, "INT Bus: (no irq)  "},
        {3, 167, "M7:1 M6:1 M5:1 DI"}, {3, 197, "Clock:  Mhz     "}, {3, 212, "Ticks: 0000000000"},
    };
    for (const auto& item : items) EXPECT_EQ(Expect(r, item.x, item.y, item.text), text) << item.text;
    EXPECT_EQ(r.texts.size(), std::size(items));
    // The three rules run from x 0 to 144 at y 39, 129 and 189. They fall between F and the
    // register pairs, between PC and the interrupt lines, and between the masks and the clock.
    ASSERT_EQ(r.lines.size(), 3u);
    const int ruleY[] = {39, 129, 189};
    for (int i = 0; i < 3; ++i) {
        const LineDrawing& line = r.lines[static_cast<size_t>(i)];
        EXPECT_EQ(line.x0, 0);
        EXPECT_EQ(line.x1, 144);
        EXPECT_EQ(line.y0, ruleY[i]);
        EXPECT_EQ(line.y1, ruleY[i]);
    }
    // No scroll bar and no keys.
    EXPECT_EQ(w.view->ScrollBar(), nullptr);
    // The view handles no keys, so OnCommand reports each command as not handled.
    EXPECT_FALSE(w.view->OnCommand(ID_KEY_DOWN));
    EXPECT_FALSE(w.view->OnCommand(ID_KEY_0));
}

// The same values as in the item test, here set through the machine under its lock, must reach the
// drawing with the same texts and highlights.
TEST_F(RegistersView, AccumulatorStackPointerAndFlags) {
    Set([](CMachine& m) {
        m.m_A = 0x3C;
        m.m_SP = 0xFFFF;
        m.m_F = 0xD5;
    });
    const CTextRecorder& r = w.Draw();
    const ColorScheme& colors = w.doc.m_colors;
    EXPECT_EQ(Expect(r, 3, 2, "A:3C:00111100:060"), colors.crText);
    EXPECT_EQ(Expect(r, 3, 92, "SP:FFFF:65535"), colors.crText);
    EXPECT_EQ(Expect(r, 115, 47, "S:1"), colors.crHighlight);
    EXPECT_EQ(Expect(r, 115, 62, "Z:1"), colors.crHighlight);
    EXPECT_EQ(Expect(r, 115, 77, "A:1"), colors.crHighlight);
    EXPECT_EQ(Expect(r, 115, 92, "P:1"), colors.crHighlight);
    EXPECT_EQ(Expect(r, 115, 107, "C:1"), colors.crHighlight);
}

// The next Draw picks up the stored interrupt words. The INT lamp follows intr > 0, while the bus
// text follows the opcode, so -3 with EF shows rst 5 unlit.
TEST_F(RegistersView, InterruptLineAndBusText) {
    const struct {
        int32_t intr, opcode, address;
        const char* bus;
        bool lit;
    } cases[] = {
        {100, 0xFF, 0, " rst 7   ", true},         {-3, 0xEF, 0, " rst 5   ", false},
        {0, 0xEF, 0, " (no irq)  ", false},        {100, 0xCD, 0x12345, "call 2345  ", true},
        {100, 0xC3, 0, " (no irq)  ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        StoreInterruptWord(Intr, c.intr);
        StoreInterruptWord(IntrOpcode, c.opcode);
        StoreInterruptWord(IntrAddress, c.address);
        const CTextRecorder& r = w.Draw();
        const ColorScheme& colors = w.doc.m_colors;
        EXPECT_EQ(Expect(r, 115, 137, "INT"), c.lit ? colors.crHighlight : colors.crText);
        Expect(r, 3, 152, std::string("INT Bus:") + c.bus);
    }
}

// The clock fires once a second on a precise timer; OnTimer is called directly here rather than
// waiting for it.
TEST_F(RegistersView, ClockShowsTheCutRateOfEachPeriod) {
    const QTimer& clock = w.view->Clock();
    EXPECT_TRUE(clock.isActive());
    EXPECT_EQ(clock.interval(), 1000);
    EXPECT_EQ(clock.timerType(), Qt::PreciseTimer);

    // The first tick measures against a starting last count of 0, so 3000000 shows 3.0000.
    // Repeating it gives 0.0000, adding 12345678 gives 12.345, and FFFFFFF0 - 15345678 =
    // 4279621602 gives 4279.6. The last row wraps: 1999984 + 16 = 2000000.
    const struct {
        uint32_t ticks;  // the count at the tick
        const char* clock;
    } ticks[] = {
        {3000000, "Clock: 3.0000 Mhz     "},
        {3000000, "Clock: 0.0000 Mhz     "},
        {3000000 + 12345678, "Clock: 12.345 Mhz     "},
        {0xFFFFFFF0u, "Clock: 4279.6 Mhz     "},
        // Across the counter's wrap the unsigned difference is the rate.
        {1999984u, "Clock: 2.0000 Mhz     "},
    };
    for (const auto& t : ticks) {
        {
            MachineLock lock = w.doc.LockMachine();
            lock.Machine().m_ticks = t.ticks;
        }
        w.view->OnTimer();
        // Each tick stores the count it read, which becomes the base for the next difference.
        EXPECT_EQ(w.view->LastTicks(), t.ticks);
        Expect(w.Draw(), 3, 197, t.clock);
        // Adding 10^10 and dropping the leading 1 zero-pads the count to ten digits: 3000000 gives
        // 0003000000.
        Expect(w.recorder, 3, 212, "Ticks: " + std::to_string(t.ticks + 10000000000ull).substr(1));
    }
}

// A tick that cannot reach the machine (held on another thread) keeps the
// clock's text; the next one only starts the count again, as its difference
// would span two periods; the one after shows a rate again.
TEST_F(RegistersView, ATickThatMissesTheMachineKeepsTheClockAndRestartsTheCount) {
    // These two ticks leave a shown rate of 3.0000 and a last count of 4000000.
    Set([](CMachine& m) { m.m_ticks = 1000000; });
    w.view->OnTimer();
    Set([](CMachine& m) { m.m_ticks = 4000000; });
    w.view->OnTimer();
    const std::string shown = w.view->ClockText();
    ASSERT_FALSE(shown.empty());

    // The holder takes the lock, writes a new count and keeps the lock until released. The main
    // thread waits for held, so the next tick certainly finds the machine locked.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        MachineLock lock = w.doc.LockMachine();
        lock.Machine().m_ticks = 9000000;
        held = true;
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This tick cannot take the lock, so neither the clock text nor the last count may change.
    w.view->OnTimer();
    release = true;
    holder.join();
    EXPECT_EQ(w.view->ClockText(), shown);
    EXPECT_EQ(w.view->LastTicks(), 4000000u);

    w.view->OnTimer();  // 9000000 now: taken as the new start, not as a rate
    EXPECT_EQ(w.view->ClockText(), shown);
    EXPECT_EQ(w.view->LastTicks(), 9000000u);
    // From the new start of 9000000, the next tick at 11000000 gives a rate again.
    Set([](CMachine& m) { m.m_ticks = 11000000; });
    w.view->OnTimer();
    // The global ClockText, not the view's member of the same name, gives the expected text for
    // these two counts.
    EXPECT_EQ(w.view->ClockText(), ::ClockText(11000000, 9000000));
}

}  // namespace
