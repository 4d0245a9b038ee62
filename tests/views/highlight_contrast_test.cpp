// Highlighted values must read: the registers view's set flags and raised
// interrupt lines and the stack view's row at SP, in the colours the views
// really draw, reach a WCAG 2 contrast ratio of 3:1 against their background,
// and on a cursor row stay apart from the cursor's own text.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "data_view_fixture.h"
#include "devices/device_tables.h"
#include "views/registers_view.h"
#include "views/stack_view.h"

namespace {

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(ColorRef color) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor q = ToQColor(color);
    return 0.2126 * channel(q.red()) + 0.7152 * channel(q.green()) + 0.0722 * channel(q.blue());
}

double ContrastRatio(ColorRef a, ColorRef b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HighlightContrast, FormulaMatchesKnownRatios) {
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xEFEFEF), 1.15, 0.01);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
}

TEST(HighlightContrast, RegistersViewFlagsAndRaisedLinesRead) {
    ShownView<CRegistersView> w(16, 160);
    {
        MachineLock lock = w.doc.LockMachine();
        lock.Machine().m_F = 0xD5;  // S, Z, A, P and C set
    }
    const InterruptWord raised[] = {Trap, Rst75, Rst65, Rst55, Intr};
    for (InterruptWord line : raised) StoreInterruptWord(line, line == Trap || line == Rst75 ? 1 : 100);
    const CTextRecorder& r = w.Draw();
    ResetDeviceTables();

    const std::set<std::string> highlighted = {"S:1", "Z:1", "A:1", "P:1", "C:1", "TRAP", "R7", "R6", "R5", "INT"};
    std::set<std::string> seen;
    for (const TextDrawing& d : r.texts) {
        if (!highlighted.count(d.text)) continue;
        seen.insert(d.text);
        EXPECT_EQ(d.fore, w.doc.m_colors.crHighlight) << d.text;
        EXPECT_GE(ContrastRatio(d.fore, d.back), 3.0) << d.text;
    }
    EXPECT_EQ(seen, highlighted);
}

TEST(HighlightContrast, StackViewRowAtSpReadsOnAndOffTheCursor) {
    ShownView<CStackView> w(8, 140);
    auto setSp = [&](uint16_t sp) {
        MachineLock lock = w.doc.LockMachine();
        lock.Machine().m_SP = sp;
    };
    // Off the cursor (row 0 at FFFE): SP on row 2.
    setSp(0xFFFA);
    for (bool active : {false, true}) {
        SCOPED_TRACE(active ? "active cursor" : "inactive cursor");
        w.view->OnActivateView(active);
        setSp(0xFFFA);
        const TextDrawing offCursor = *w.Draw().At(0, 2);
        EXPECT_EQ(offCursor.fore, w.doc.m_colors.crHighlight);
        EXPECT_GE(ContrastRatio(offCursor.fore, offCursor.back), 3.0);
        const ColorRef cursorText = w.Draw().At(0, 0)->fore;

        // On the cursor row: the cursor's background, and a text apart from
        // the cursor's own.
        setSp(0xFFFE);
        const TextDrawing onCursor = *w.Draw().At(0, 0);
        EXPECT_EQ(onCursor.fore, w.doc.m_colors.crHighlight);
        EXPECT_GE(ContrastRatio(onCursor.fore, cursorText), 1.5);
    }
}

}  // namespace
