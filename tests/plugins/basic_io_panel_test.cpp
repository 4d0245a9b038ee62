// The Basic I/O panel (Vartine.d85) as the host loads it: its window, the IN
// and OUT values crossing to the machine, and its interrupt buttons.
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

#include "devices/message_offer.h"
#include "tests/plugins/basic_io_panel_fixture.h"

TEST_F(BasicIoPanelTest, WindowFieldsAndTexts) {
    EXPECT_EQ(m_panel->windowTitle(), "Basic I/O");
    EXPECT_TRUE(m_panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(m_panel->isVisible());  // gShowWindow at load

    QStringList labels;
    for (QLabel* label : m_panel->findChildren<QLabel*>()) labels << label->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"IN 20h", "INTR Bus", "OUT 20h", "Pulse width (ns)"}));

    EXPECT_EQ(Field("inField")->text(), "0");
    EXPECT_EQ(Field("outField")->text(), "");
    EXPECT_TRUE(Field("outField")->isReadOnly());
    EXPECT_EQ(Field("pulseRst65Field")->text(), "25");
    EXPECT_EQ(Field("pulseRst55Field")->text(), "25");
    EXPECT_EQ(Field("pulseIntrField")->text(), "25");
    EXPECT_EQ(Field("intrBusField")->text(), "RST 5");

    // Tab order from the IN field round the panel.
    const char* order[] = {"inField",         "trapButton",      "rst75Button",    "rst65Button",
                           "rst55Button",     "intrButton",      "pulseRst65Field", "pulseRst55Field",
                           "pulseIntrField",  "intrBusField",    "outField"};
    QWidget* w = Field("inField");
    for (const char* name : order) {
        EXPECT_EQ(w->objectName(), name);
        w = w->nextInFocusChain();
    }
    const char* texts[][2] = {{"trapButton", "TRAP"}, {"rst75Button", "RST 7.5"}, {"rst65Button", "RST 6.5"},
                              {"rst55Button", "RST 5.5"}, {"intrButton", "INTR"}};
    for (auto& [name, text] : texts) EXPECT_EQ(Button(name)->text(), text);
}

TEST_F(BasicIoPanelTest, OutShowsTheByteInDecimalAndTouchesNoOtherField) {
    QLineEdit* out = Field("outField");
    // The user is half-way through other fields when OUTs arrive.
    Field("pulseRst65Field")->clear();
    Field("intrBusField")->setText("CAL");
    for (auto [value, shown] : {std::pair{0x2A, "42"}, {0, "0"}, {0xFF, "255"}, {0x1FE, "254"}}) {
        Out(value);
        EXPECT_TRUE(QTest::qWaitFor([&] { return out->text() == shown; }, 2000)) << value;
    }
    EXPECT_EQ(Field("pulseRst65Field")->text(), "");
    EXPECT_EQ(Field("intrBusField")->text(), "CAL");
}

// The machine's thread never waits for the panel: a worker's IN and OUT
// finish while the GUI thread, joining it, handles no events at all, and the
// last OUT is the one shown once the GUI thread runs again.
TEST_F(BasicIoPanelTest, InAndOutFromAWorkerNeverWaitForTheGuiThread) {
    Field("inField")->setText("7");
    int sum = 0;
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            Out(i);
            sum += In();
        }
    });
    worker.join();  // no event is handled until the worker is done
    EXPECT_EQ(sum, 7 * 2000);
    QLineEdit* out = Field("outField");
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->text() == QString::number(1999 & 0xFF); }, 2000));
}

TEST_F(BasicIoPanelTest, InReturnsTheLastByteTheFieldAccepted) {
    QLineEdit* in = Field("inField");
    in->clear();
    QTest::keyClicks(in, "255");
    EXPECT_EQ(In(), 255);
    EXPECT_EQ(In(0x99), 255);  // the port is not looked at

    in->clear();
    QTest::keyClicks(in, "256");  // the 6 is refused: 25 stays
    EXPECT_EQ(in->text(), "25");
    EXPECT_EQ(In(), 25);
    QTest::keyClicks(in, "x- +");
    EXPECT_EQ(in->text(), "25");

    in->clear();  // empty is not a value: the last one stays...
    EXPECT_EQ(In(), 25);
    QTest::keyClick(in, Qt::Key_Return);  // ...and comes back into the field
    EXPECT_EQ(in->text(), "25");
}

TEST_F(BasicIoPanelTest, ButtonsRaiseTheirInterruptLines) {
    struct Case {
        const char* button;
        const char* pulseField;
        const char* pulse;
        int word;
        int32_t stored;
    } cases[] = {
        {"trapButton", "pulseRst65Field", "0", Trap, 1},  // whatever the pulses hold
        {"rst75Button", "pulseRst55Field", "0", Rst75, 1},
        {"rst65Button", "pulseRst65Field", "30", Rst65, 30},
        {"rst55Button", "pulseRst55Field", "0", Rst55, 0},  // a width of 0 requests nothing
        {"rst55Button", "pulseRst55Field", "2147483647", Rst55, 2147483647},
        {"intrButton", "pulseIntrField", "7", Intr, 7},
    };
    for (const Case& c : cases) {
        for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, -5);
        Field(c.pulseField)->setText(c.pulse);
        QTest::mouseClick(Button(c.button), Qt::LeftButton);
        EXPECT_EQ(LoadInterruptWord(c.word), c.stored) << c.button;
        for (int w = 0; w < IntrOpcode; ++w) {
            if (w == c.word) continue;
            EXPECT_EQ(LoadInterruptWord(w), -5) << c.button << " word " << w;
        }
    }
    // A pulse field left empty raises the line with its last accepted width.
    Field("pulseRst65Field")->setText("12");
    Field("pulseRst65Field")->clear();
    QTest::mouseClick(Button("rst65Button"), Qt::LeftButton);
    EXPECT_EQ(LoadInterruptWord(Rst65), 12);
    EXPECT_EQ(Field("pulseRst65Field")->text(), "12");
}

TEST_F(BasicIoPanelTest, IntrPutsTheBusTextOnTheDataBus) {
    constexpr int32_t kUntouched = 0x5A5A;
    struct Case {
        const char* typed;
        int32_t opcode, address;
        const char* shownAfter;
    } cases[] = {
        {"RST 5", 0xEF, kUntouched, "RST 5"},
        {"RST 7", 0xFF, kUntouched, "RST 7"},
        {"RST7", 0xFF, kUntouched, "RST7"},
        {"RST 0", 0xC7, kUntouched, "RST 0"},
        {"RST 8", kUntouched, kUntouched, "RST 8"},
        {"RST  1", kUntouched, kUntouched, "RST  1"},
        {"CALL 1234", 0xCD, 0x1234, "CALL 1234"},
        {"CALL 12", 0xCD, 0x0012, "CALL 0012"},
        {"CALL", 0xCD, 0x0000, "CALL 0000"},
        {"CALL1234", 0xCD, 0x0234, "CALL 0234"},
        {"CALL 12345", 0xCD, 0x2345, "CALL 2345"},
        {"call fa0c", 0xCD, 0xFA0C, "CALL FA0C"},  // typed in lower case, forced upper
    };
    QLineEdit* bus = Field("intrBusField");
    for (const Case& c : cases) {
        StoreInterruptWord(IntrOpcode, kUntouched);
        StoreInterruptWord(IntrAddress, kUntouched);
        StoreInterruptWord(Intr, 0);
        bus->clear();
        QTest::keyClicks(bus, c.typed);
        QTest::mouseClick(Button("intrButton"), Qt::LeftButton);
        EXPECT_EQ(LoadInterruptWord(IntrOpcode), c.opcode) << c.typed;
        EXPECT_EQ(LoadInterruptWord(IntrAddress), c.address) << c.typed;
        EXPECT_EQ(LoadInterruptWord(Intr), 25) << c.typed;  // raised in every case
        EXPECT_EQ(bus->text(), c.shownAfter) << c.typed;
    }
}

TEST_F(BasicIoPanelTest, EnterInAFieldHidesThePanelAndPressesNoButton) {
    for (const char* name : {"inField", "pulseRst65Field", "intrBusField"}) {
        DeviceTable[0].gShowWindow.load()();
        Field(name)->setFocus();
        QTest::keyClick(Field(name), Qt::Key_Return);
        EXPECT_FALSE(m_panel->isVisible()) << name;
        for (int w = 0; w < kInterruptWordCount; ++w) EXPECT_EQ(LoadInterruptWord(w), 0) << name << " word " << w;
    }

    // Enter on a focused button presses that button.
    DeviceTable[0].gShowWindow.load()();
    Button("trapButton")->setFocus();
    QTest::keyClick(Button("trapButton"), Qt::Key_Return);
    EXPECT_EQ(LoadInterruptWord(Trap), 1);
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(BasicIoPanelTest, EscHidesAndShowingAgainKeepsTheFields) {
    Field("inField")->setText("77");
    Field("intrBusField")->setText("CALL 0100");
    QTest::keyClick(Field("inField"), Qt::Key_Escape);
    EXPECT_FALSE(m_panel->isVisible());

    DeviceTable[0].gShowWindow.load()();
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(Field("inField")->text(), "77");
    EXPECT_EQ(Field("intrBusField")->text(), "CALL 0100");
    EXPECT_EQ(In(), 77);

    DeviceTable[0].gHideWindow.load()();
    EXPECT_FALSE(m_panel->isVisible());

    // The close box hides it too; the window and its values stay.
    DeviceTable[0].gShowWindow.load()();
    EXPECT_TRUE(m_panel->close());
    EXPECT_FALSE(m_panel->isVisible());
    ASSERT_EQ(Panel(), m_panel);
    EXPECT_EQ(In(), 77);
}

TEST_F(BasicIoPanelTest, AboutBoxFromTheContextMenuLeavesThePanelAsItWas) {
    Field("inField")->setText("9");
    auto* about = m_panel->findChild<QMenu*>("contextMenu")->findChild<QAction*>("aboutAction");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "About");

    QString caption;
    QStringList texts;
    int claimed = -1;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
        // Keys typed into the box are the plug-in's too.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
        claimed = OfferDeviceMessage(box->windowHandle() ? static_cast<QObject*>(box->windowHandle()) : box, &key);
        box->close();
    });
    about->trigger();  // runs the box modally until the timer closes it

    EXPECT_EQ(caption, "About Vartine");
    EXPECT_EQ(claimed, 1);
    EXPECT_TRUE(texts.contains("Basic I/O v1.00b"));
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(Field("inField")->text(), "9");
}

// Saves a picture of the panel when ORVEL_SCREENSHOT_DIR names a folder.
TEST_F(BasicIoPanelTest, Picture) {
    const QString dir = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set ORVEL_SCREENSHOT_DIR to save the panel's picture";
    Field("inField")->setText("41");
    Out(42);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field("outField")->text() == "42"; }, 2000));
    EXPECT_TRUE(m_panel->grab().save(QDir(dir).filePath("basic_io_panel.png")));
}
