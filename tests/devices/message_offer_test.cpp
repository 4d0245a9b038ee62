// Offering the GUI thread's events to the loaded plug-ins.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "devices/message_offer.h"
#include "tests/devices/device_folder_fixture.h"

namespace {
// Slots whose handler ran, in call order; each Answer appends to it and TearDown empties it, so a
// test sees only the calls it caused.
std::vector<int> g_offeredTo;

// One handler per slot and fixed answer, so a single template stands in for many plug-ins; it
// records that it was reached and returns Result, letting a test see both which slots were asked
// and where the offer stopped.
template <int Slot, int Result>
int Answer(OrvelMessage* message) {
    EXPECT_NE(message, nullptr);
    g_offeredTo.push_back(Slot);
    return Result;
}

// Writes a handler and a loaded state straight into DeviceTable with no plug-in loaded; tests pass
// 0 or kSlotConfiguring to make slots the offer must skip.
void Install(int slot, GDialogMessageProc proc, int32_t loaded = 1) {
    DeviceTable[slot].gDialogMessage.store(proc);
    DeviceTable[slot].loaded.store(loaded);
}
}  // namespace

class MessageOffer : public DeviceFolderTest {
protected:
    // Every slot without a module is set back to no handler and not loaded before the base
    // TearDown runs, so slots filled by Install never reach the next test.
    void TearDown() override {
        for (auto& slot : DeviceTable) {
            if (slot.module) continue;  // the real plug-ins unload themselves
            slot.gDialogMessage.store(nullptr);
            slot.loaded.store(0);
        }
        g_offeredTo.clear();
        DeviceFolderTest::TearDown();
    }
};

// Only an answer of 1 ends the walk: slots 3, 5 and 8 answer 0, 2 and -1 and the offer goes on,
// while slots 6 and 7 are passed over unasked.
TEST_F(MessageOffer, LoadedSlotsInOrderUntilTheFirstOne) {
    Install(3, &Answer<3, 0>);
    Install(5, &Answer<5, 2>);
    Install(6, &Answer<6, 1>, 0);                 // not loaded
    Install(7, &Answer<7, 1>, kSlotConfiguring);  // being configured
    Install(8, &Answer<8, -1>);
    Install(9, &Answer<9, 1>);
    Install(11, &Answer<11, 1>);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");

    // Slot 9 answers 1, so the offer returns 1 and slot 11 is never asked.
    EXPECT_EQ(OfferDeviceMessage(qApp, &key), 1);
    EXPECT_EQ(g_offeredTo, (std::vector<int>{3, 5, 8, 9}));

    Install(9, &Answer<9, 0>);
    Install(11, &Answer<11, 0>);
    g_offeredTo.clear();
    // With no slot answering 1, every loaded slot is asked in order and the result is 0; events
    // other than keys are offered too.
    QEvent paint(QEvent::UpdateRequest);
    EXPECT_EQ(OfferDeviceMessage(qApp, &paint), 0);
    EXPECT_EQ(g_offeredTo, (std::vector<int>{3, 5, 8, 9, 11}));
}

// Slot 0 always claims, so an offered event gives 1 with one call and a held-back event gives 0
// with no call at all; presses of F2, F7, Shift+F9 and F12 and any F9 ShortcutOverride are held
// back, while Alt+F9, an F9 release, F3, Tab and digits go through.
TEST_F(MessageOffer, CommandKeyDownsAreNeverOffered) {
    Install(0, &Answer<0, 1>);
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool offered;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, false},
        {QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier, false},  // Program reset
        {QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier, false},
        {QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier, false},
        {QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier, false},
        {QEvent::ShortcutOverride, Qt::Key_F9, Qt::NoModifier, false},
        {QEvent::KeyPress, Qt::Key_F9, Qt::AltModifier, true},
        {QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier, true},
        {QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, true},
        {QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, true},
        {QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        g_offeredTo.clear();
        QKeyEvent event(c.type, c.key, c.modifiers);
        EXPECT_EQ(OfferDeviceMessage(qApp, &event), c.offered ? 1 : 0) << c.key << " " << c.type;
        EXPECT_EQ(g_offeredTo.size(), c.offered ? 1u : 0u) << c.key << " " << c.type;
    }
}

// Loads the real Basic I/O panel: it answers 1 for key events aimed at its input field, itself or
// its native window, and 0 for a widget of the host or the application object.
TEST_F(MessageOffer, BasicIoPanelClaimsWhatLiesInsideItsWindowOnly) {
    Copy(BuiltVartine(), "Vartine.d85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    QWidget* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The panel must be on screen before its window handle is used as a receiver below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QLineEdit hostField;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, "4");

    EXPECT_EQ(OfferDeviceMessage(panel->findChild<QLineEdit*>("inField"), &key), 1);
    EXPECT_EQ(OfferDeviceMessage(panel, &key), 1);
    EXPECT_EQ(OfferDeviceMessage(panel->windowHandle(), &key), 1);
    EXPECT_EQ(OfferDeviceMessage(&hostField, &key), 0);
    EXPECT_EQ(OfferDeviceMessage(qApp, &key), 0);
}

// The host's key table, as the program's event filter will run it: digits
// become commands unless a plug-in claims the event.
namespace {
// An application-wide filter that asks the plug-ins first: when one answers 1 it returns false so
// Qt delivers the key untouched, otherwise a single digit is kept in taken and swallowed by
// returning true; other keys and events pass through.
class HostKeyTable : public QObject {
public:
    QString taken;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        if (OfferDeviceMessage(receiver, event) == 1) return false;  // Qt delivers it to the plug-in
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0].isDigit()) {
            taken += text;
            return true;
        }
        return false;
    }
};
}  // namespace

// Digits typed in the panel's field are claimed and reach it, Tab moves focus within the panel,
// and digits typed in the host's field are taken by the key table, leaving that field empty.
TEST_F(MessageOffer, DigitsTypedIntoThePanelStayInThePanel) {
    Copy(BuiltVartine(), "Vartine.d85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    QWidget* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* inField = panel->findChild<QLineEdit*>("inField");
    QLineEdit hostField;
    HostKeyTable table;
    // Installed on the application so it sees key events for every widget, the panel's included;
    // it is removed before the checks so it cannot outlive this test's objects.
    qApp->installEventFilter(&table);

    inField->clear();
    inField->setFocus();
    QTest::keyClicks(inField, "123");
    QTest::keyClick(inField, Qt::Key_Tab);  // the panel's own keyboard handling
    QTest::keyClicks(&hostField, "45");
    qApp->removeEventFilter(&table);

    EXPECT_EQ(inField->text(), "123");
    // Reading port 20h from slot 0 gives 123, the number typed into the panel's field.
    EXPECT_EQ(DeviceTable[0].gRead.load()(0x20), 123);
    EXPECT_EQ(panel->focusWidget()->objectName(), "trapButton");
    EXPECT_EQ(table.taken, "45");
    EXPECT_EQ(hostField.text(), "");
}
