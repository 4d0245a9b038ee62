// The LCD plug-in (Nabrolet.d85) as the host loads it: its configuration
// file, its window and menu, the "Seiko Configuration" dialog and the timer
// that repaints the picture.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/plugins/lcd_window_fixture.h"

// A first load uses the defaults: ports 80h, 81h and 82h, double size on and invert off. The
// 286-byte file written holds a 20-byte title, one flag byte for each of the 256 ports, and then
// 10 bytes ending in the three ports and the two flags.
TEST_F(LcdWindowTest, AFreshPlugInWritesItsDefaultsAndShowsTheDoubleSizePicture) {
    Load();
    EXPECT_EQ(Config(), Bytes(LcdRecord(0x80, 0x81, 0x82, true, false)));
    // Byte for byte, without the test's own record builder.
    const std::string config = Config();
    ASSERT_EQ(config.size(), 286u);
    EXPECT_EQ(config.substr(0, 20), std::string("Seiko G1216B1N000  \0", 20));
    for (int p = 0; p < 256; ++p)
        EXPECT_EQ(config[20 + p], p == 0x80 || p == 0x81 ? 3 : p == 0x82 ? 2 : 0) << p;
    EXPECT_EQ(config.substr(276), std::string("\0\0\0\0\0\x80\x81\x82\x01\0", 10));

    const std::vector<DeviceListRow> rows = ListDevices();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Seiko G1216B1N000");
    EXPECT_EQ(rows[0].status, "Loaded");
    EXPECT_EQ(rows[0].ports, "80h,81h,82h");
    EXPECT_EQ(rows[0].irqs, "-");
    // Flag 3 maps a port for both OUT and IN, and flag 2 maps it for OUT only, so the IN map at
    // 82h stays -1.
    for (int p = 0x80; p <= 0x82; ++p) EXPECT_EQ(OutPortMap[p].load(), 0) << p;
    EXPECT_EQ(InPortMap[0x80].load(), 0);
    EXPECT_EQ(InPortMap[0x81].load(), 0);
    EXPECT_EQ(InPortMap[0x82].load(), -1);

    EXPECT_EQ(m_lcd->windowTitle(), "Seiko G1216B1N000");
    EXPECT_TRUE(m_lcd->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(m_lcd->isVisible());
    // At double size each of the 128 x 64 dots takes 2 x 2 pixels.
    EXPECT_EQ(m_lcd->size(), QSize(256, 128));

    QStringList menu;
    for (QAction* action : m_lcd->findChild<QMenu*>("contextMenu")->actions())
        menu << (action->isSeparator() ? QString("-") : action->text() + (action->isChecked() ? " [x]" : ""));
    EXPECT_EQ(menu, (QStringList{"Double Size [x]", "Invert Colors", "-", "About"}));
}

// Each step toggles one action. The window size, both check marks and the whole file must follow
// at once, so every step checks the full record again.
TEST_F(LcdWindowTest, DoubleSizeAndInvertColorsChangeTheWindowAndTheFile) {
    Load();
    struct Step {
        const char* action;
        QSize size;
        bool doubleChecked, invertChecked;
    } steps[] = {
        {"doubleSizeAction", {128, 64}, false, false},
        {"invertColorsAction", {128, 64}, false, true},
        {"doubleSizeAction", {256, 128}, true, true},
        {"invertColorsAction", {256, 128}, true, false},
        {"invertColorsAction", {256, 128}, true, true},
    };
    for (const Step& step : steps) {
        Action(step.action)->trigger();
        EXPECT_EQ(m_lcd->size(), step.size) << step.action;
        EXPECT_EQ(Action("doubleSizeAction")->isChecked(), step.doubleChecked) << step.action;
        EXPECT_EQ(Action("invertColorsAction")->isChecked(), step.invertChecked) << step.action;
        EXPECT_EQ(Config(), Bytes(LcdRecord(0x80, 0x81, 0x82, step.doubleChecked, step.invertChecked)))
            << step.action;
    }
    // Inverted, a dot that is on is white: the top left one on, the next off.
    Out(kCs, 0);
    // These writes go to page 0, column 0. With chip select 0 both halves take them, so 0x01
    // lights row 0 of columns 0 and 64, and 0x00 clears column 1.
    Out(kInstr, 0xB8);
    Out(kInstr, 0x40);
    Out(kData, 0x01);
    Out(kData, 0x00);
    // At double size column 1 starts at pixel x 2, so pixel 0 shows the lit dot and pixel 2 shows
    // the dark one.
    EXPECT_EQ(m_lcd->grab().toImage().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m_lcd->grab().toImage().pixel(2, 0), qRgb(0, 0, 0));

    // Kept for the next load.
    ASSERT_TRUE(UnloadDevice(0));
    // The last step left both options on, and this load reads the file written then.
    Load();
    EXPECT_EQ(m_lcd->size(), QSize(256, 128));
    EXPECT_TRUE(Action("doubleSizeAction")->isChecked());
    EXPECT_TRUE(Action("invertColorsAction")->isChecked());
}

TEST_F(LcdWindowTest, SettingsAndPortsComeFromTheFileAtLoad) {
    // Uses ports 10h-12h with double size off and invert on. The old default ports must then be
    // unmapped.
    WriteRecord("Nabrolet.cfg", LcdRecord(0x10, 0x11, 0x12, false, true));
    Load();
    EXPECT_EQ(m_lcd->size(), QSize(128, 64));
    EXPECT_FALSE(Action("doubleSizeAction")->isChecked());
    EXPECT_TRUE(Action("invertColorsAction")->isChecked());
    EXPECT_EQ(OutPortMap[0x11].load(), 0);
    EXPECT_EQ(OutPortMap[0x81].load(), -1);
    // This calls the plug-in's read directly, because the chip-select port is mapped for OUT only.
    EXPECT_EQ(In(0x12), 0x12);  // the chip-select port reads back its number
    EXPECT_EQ(In(0x10), 0);     // the status
}

TEST_F(LcdWindowTest, AShortOrMissingFileGivesTheDefaultsWrittenWhole) {
    // Only 283 of the record's 286 bytes are written. That is too short to use, so the load falls
    // back to the defaults and writes a full record over the file.
    WriteRecord("Nabrolet.cfg", LcdRecord(0x10, 0x11, 0x12, false, true), 283);
    Load();
    EXPECT_EQ(Config(), Bytes(LcdRecord(0x80, 0x81, 0x82, true, false)));
    EXPECT_EQ(m_lcd->size(), QSize(256, 128));
}

TEST_F(LcdWindowTest, EnterAndEscHideTheWindowAndShowingAgainKeepsThePicture) {
    Load();
    // For each key the test shows the window, presses the key and expects it hidden. Showing it
    // again must draw the same image as before the key.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        DeviceTable[0].gShowWindow.load()();
        const QImage before = m_lcd->grab().toImage();
        QTest::keyClick(m_lcd, key);
        EXPECT_FALSE(m_lcd->isVisible()) << key;
        DeviceTable[0].gShowWindow.load()();
        EXPECT_TRUE(m_lcd->isVisible()) << key;
        EXPECT_EQ(m_lcd->grab().toImage(), before) << key;
    }
}

TEST_F(LcdWindowTest, AboutBoxFromTheContextMenu) {
    Load();
    QString caption;
    QStringList texts;
    QRect box, picture, notice, ok;
    // This is set up before the trigger, because the action runs the box modally and returns only
    // once the box closes. The timer fires inside the box's own event loop.
    WhenModal([&](QWidget* about) {
        caption = about->windowTitle();
        box = about->rect();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            texts << label->text();
            // The picture is the only label with no text.
            if (label->text().isEmpty()) picture = label->geometry();
            if (label->text() == "A device plug-in for Orvel") notice = label->geometry();
        }
        if (auto* button = about->findChild<QPushButton*>()) ok = button->geometry();
        about->close();
    });
    Action("aboutAction")->trigger();
    EXPECT_EQ(caption, "About Seiko");
    EXPECT_TRUE(texts.contains("Seiko G1216B1N000 LCD Emulator v1.0b"));
    EXPECT_TRUE(m_lcd->isVisible());

    // The OK button keeps the dialog's margin (the picture's from the top
    // left) from the notice above it and from the bottom edge.
    ASSERT_FALSE(notice.isNull());
    ASSERT_FALSE(ok.isNull());
    // The picture's top offset serves as the dialog margin. QRect::bottom() is the last row, so
    // the gap above OK counts from notice.bottom() + 1.
    const int margin = picture.top();
    EXPECT_GT(margin, 0);
    EXPECT_GE(ok.top() - (notice.bottom() + 1), margin);
    EXPECT_GE(box.bottom() - ok.bottom(), margin);
    EXPECT_EQ(ok.center().x(), box.center().x());
}

// The timer repaints only a picture that changed, once a tick however many
// writes came, and never one that did not.
TEST_F(LcdWindowTest, TheTimerRepaintsOnlyAChangedPicture) {
    Load();
    PaintCounter counter(m_lcd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));  // the first picture
    // Runs one timer tick by hand and returns the paints it caused. Sending and processing events
    // first lets the repaint the tick asked for arrive before counting.
    const auto paintsAfterTick = [&] {
        const int before = counter.paints;
        QMetaObject::invokeMethod(m_lcd, "OnTimer");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return counter.paints - before;
    };
    // Drops any repaint queued by the load, so the first case starts from zero.
    paintsAfterTick();  // whatever the load left pending
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, int>> writes;
        int paints;
    } cases[] = {
        {"nothing", {}, 0},
        {"instructions and chip selects", {{kInstr, 0xBB}, {kInstr, 0x45}, {kCs, 2}, {kCs, 0}, {kInstr, 0x3F}}, 0},
        {"one data write", {{kData, 0xFF}}, 1},
        {"a burst of data writes", std::vector<std::pair<uint8_t, int>>(500, {kData, 0x5A}), 1},
        {"data with both halves off", {{kCs, 3}, {kData, 0xFF}}, 0},
        {"a read", {{kCs, 0}}, 0},
    };
    // The second tick must never paint, because the first tick took the picture and so cleared the
    // changed flag.
    for (const Case& c : cases) {
        for (auto [port, value] : c.writes) Out(port, value);
        // In the read case, chip select 0 and an IN at the data port both leave display memory
        // unchanged.
        if (std::string(c.what) == "a read") In(kData);
        EXPECT_EQ(paintsAfterTick(), c.paints) << c.what;
        EXPECT_EQ(paintsAfterTick(), 0) << c.what << ", the tick after";
    }
    // Program reset keeps the picture but repaints it.
    const QImage before = m_lcd->grab().toImage();
    // Program reset keeps display memory but still marks the picture changed, so the next tick
    // repaints it exactly once.
    DeviceTable[0].gReset.load()();
    EXPECT_EQ(paintsAfterTick(), 1);
    EXPECT_EQ(m_lcd->grab().toImage(), before);
    EXPECT_EQ(paintsAfterTick(), 0);

    // "Invert Colors" repaints the unchanged picture once.
    Action("invertColorsAction")->trigger();
    // Inverting changes no dot, yet the window must be redrawn in the other colours, and only
    // once.
    EXPECT_EQ(paintsAfterTick(), 1);
    EXPECT_EQ(paintsAfterTick(), 0);
}
