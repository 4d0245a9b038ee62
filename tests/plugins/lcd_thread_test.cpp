// Nabrolet under running machines: two documents' run workers write and read
// the LCD while the GUI thread paints it, changes its settings, resets it,
// and unloads and loads it again in the middle of the run. Also run under
// ThreadSanitizer.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "shell/document.h"
#include "tests/plugins/lcd_window_fixture.h"

namespace {
// Redraws the whole screen for ever, both halves at once, with a pattern that
// changes on every pass, and reads the data port back once a page.
const uint8_t kRedrawForEver[] = {
    0xAF, 0xD3, 0x82,        // 0000 xra a; out 82h         both halves
    0x0E, 0xB8,              // 0003 mvi c,0b8h
    0x79, 0xD3, 0x80,        // 0005 mov a,c; out 80h       page
    0x3E, 0x40, 0xD3, 0x80,  // 0008 mvi a,40h; out 80h     column 0
    0x06, 0x40,              // 000C mvi b,40h
    0x7A, 0xD3, 0x81,        // 000E mov a,d; out 81h       the dots
    0x14,                    // 0011 inr d
    0x05, 0xC2, 0x0E, 0x00,  // 0012 dcr b; jnz 000eh
    0xDB, 0x81,              // 0016 in 81h
    0x0C, 0x79, 0xFE, 0xC0,  // 0018 inr c; mov a,c; cpi 0c0h
    0xC2, 0x05, 0x00,        // 001C jnz 0005h
    0xC3, 0x03, 0x00,        // 001F jmp 0003h
};

std::unique_ptr<COrvelDoc> RunningDocument() {
    auto doc = std::make_unique<COrvelDoc>();  // PC 0
    doc->LoadImage(QByteArray(reinterpret_cast<const char*>(kRedrawForEver), sizeof kRedrawForEver));
    doc->m_speedDlg.m_noDelayButton->click();
    doc->OnRun();
    return doc;
}

uint32_t Ticks(COrvelDoc& doc) {
    MachineLock lock = doc.LockMachine();
    return lock.Machine().m_ticks;
}
}  // namespace

using LcdThreadTest = LcdWindowTest;

TEST_F(LcdThreadTest, RunsWriteTheLcdWhileTheGuiPaintsResetsAndUnloadsIt) {
    // At 128 x 64: Qt fills areas of more than about 96 lines on its own
    // thread pool, whose hand-over ThreadSanitizer cannot see inside the
    // uninstrumented Qt libraries; the LCD's side is the same at both sizes.
    WriteRecord("Nabrolet.cfg", LcdRecord(0x80, 0x81, 0x82, false, false));
    Load();
    std::unique_ptr<COrvelDoc> docs[] = {RunningDocument(), RunningDocument()};
    const auto advanced = [&](COrvelDoc& doc) {
        const uint32_t from = Ticks(doc);
        return QTest::qWaitFor([&] { return Ticks(doc) - from > 100000; }, 20000);
    };

    for (int round = 0; round < 3; ++round) {
        {
            PaintCounter counter(m_lcd);
            // The timer's repaints, and paints of the GUI thread's own.
            ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 5; }, 20000)) << round;
            for (int i = 0; i < 5; ++i) {
                m_lcd->repaint();
                (void)m_lcd->grab();
            }
            Action("invertColorsAction")->trigger();
            docs[0]->OnProgramReset();  // resets the LCD too, from the GUI thread
            const int before = counter.paints;
            ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints >= before + 3; }, 20000)) << round;
        }
        // Unloaded under the running programs: their OUT and IN go nowhere
        // from here on, and the runs go on.
        ASSERT_TRUE(UnloadDevice(0)) << round;
        EXPECT_EQ(Lcd(), nullptr);
        for (auto& doc : docs) ASSERT_TRUE(advanced(*doc)) << round;
        Load();
        for (auto& doc : docs) ASSERT_TRUE(advanced(*doc)) << round;
    }
    for (auto& doc : docs) {
        EXPECT_EQ(doc->m_bRunning.load(), 1);
        doc->OnRun();  // stop
        doc->OnCloseDocument();
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
}
