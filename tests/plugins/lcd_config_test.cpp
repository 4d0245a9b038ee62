// "Seiko Configuration", opened by the host's configure of the loaded LCD:
// the ports it shows and takes, what it refuses, the file it writes and the
// routes the host makes from that file.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "machine/machine.h"
#include "tests/plugins/lcd_window_fixture.h"

namespace {
struct DialogRun {
    QString title;
    QStringList shown;       // the fields' texts when it opened: instruction, data, chip select
    QString message;         // the message OK brought up, if any
    QString focusAfterOk;    // the field with the focus after that message
    bool openAfterOk = false;
};
}  // namespace

class LcdConfigTest : public LcdWindowTest {
protected:
    // Configures slot 0 through the host: types the three texts, presses OK,
    // and, when OK brought up a message, closes it and cancels the dialog.
    DialogRun Configure(const QStringList& typed, bool cancel = false) {
        DialogRun run;
        WhenModal([&](QWidget* dialog) {
            run.title = dialog->windowTitle();
            const char* names[] = {"instrPortField", "dataPortField", "csPortField"};
            for (int i = 0; i < 3; ++i) {
                auto* field = dialog->findChild<QLineEdit*>(names[i]);
                run.shown << field->text();
                field->setText(typed.value(i));
            }
            if (cancel) {
                QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
                return;
            }
            QPointer<QTimer> message = WhenModal(
                [&](QWidget* box) {
                    if (auto* messageBox = qobject_cast<QMessageBox*>(box)) run.message = messageBox->text();
                    box->close();
                },
                dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            delete message.data();  // when no message came
            run.openAfterOk = dialog->isVisible();
            if (run.openAfterOk) {
                if (QWidget* focus = dialog->focusWidget()) run.focusAfterOk = focus->objectName();
                QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
            }
        });
        ConfigureDevice(0);
        return run;
    }
};

TEST_F(LcdConfigTest, OkRoutesTheTypedPorts) {
    Load();
    const DialogRun run = Configure({"144", " 145 ", "146"});
    EXPECT_EQ(run.title, "Seiko Configuration");
    EXPECT_EQ(run.shown, (QStringList{"128", "129", "130"}));
    EXPECT_FALSE(run.openAfterOk);
    EXPECT_TRUE(run.message.isEmpty());
    EXPECT_EQ(Config(), Bytes(LcdRecord(0x90, 0x91, 0x92, true, false)));
    for (int p = 0x80; p <= 0x82; ++p) EXPECT_EQ(OutPortMap[p].load(), -1) << p;
    for (int p = 0x90; p <= 0x92; ++p) EXPECT_EQ(OutPortMap[p].load(), 0) << p;
    EXPECT_EQ(In(0x90), 0);     // the status, on the new instruction port
    EXPECT_EQ(In(0x80), 0x80);  // no longer one of the module's ports
    EXPECT_EQ(ListDevices()[0].ports, "90h,91h,92h");
}

TEST_F(LcdConfigTest, CancelKeepsThePortsAndRewritesTheSameFile) {
    Load();
    // A stray title shows whether the file was written again.
    DeviceConfigFile stray = LcdRecord(0x80, 0x81, 0x82, true, false);
    SetDeviceTitle(stray, "Stray");
    WriteRecord("Nabrolet.cfg", stray);
    const DialogRun run = Configure({"1", "2", "3"}, true);
    EXPECT_EQ(run.shown, (QStringList{"128", "129", "130"}));
    EXPECT_EQ(Config(), Bytes(LcdRecord(0x80, 0x81, 0x82, true, false)));
    EXPECT_EQ(OutPortMap[0x81].load(), 0);
    EXPECT_EQ(OutPortMap[0x02].load(), -1);
}

TEST_F(LcdConfigTest, AChipSelectPortEqualToTheDataPortTakesOutOnly) {
    Load();
    Configure({"128", "129", "129"});
    DeviceConfigFile expected = LcdRecord(0x80, 0x81, 0x81, true, false);
    EXPECT_EQ(expected.PortFlags[0x81], 2);
    EXPECT_EQ(Config(), Bytes(expected));
    EXPECT_EQ(InPortMap[0x81].load(), -1);
    EXPECT_EQ(OutPortMap[0x81].load(), 0);

    // IN of that port no longer reaches the module; OUT still does, as data.
    CMachine machine(0);
    const uint8_t program[] = {0x3E, 0x77,   // MVI A,77h
                               0xDB, 0x81,   // IN 81h
                               0xD3, 0x81};  // OUT 81h
    for (uint16_t a = 0; a < sizeof program; ++a) machine.m_memory.PokeByte(a, program[a]);
    Out(kInstr, 0x40);
    Out(kData, 0x00);   // column 0 blank
    Out(kInstr, 0x40);  // back to column 0: the next IN that reached the module would give 0
    machine.Step();
    machine.Step();
    EXPECT_EQ(machine.m_A, 0x77);
    machine.Step();
    EXPECT_EQ(In(kInstr), 0);
    // The program's OUT wrote column 0: read it back after the dummy read.
    Out(kInstr, 0x40);
    EXPECT_EQ(In(kData), 0);
    EXPECT_EQ(In(kData), 0x77);
}

TEST_F(LcdConfigTest, AValueOutsideZeroTo255KeepsTheDialogOpenWithTheFocusOnIt) {
    Load();
    const char* const kMessage = "Please enter an integer between 0 and 255.";
    struct Case {
        QStringList typed;  // instruction, data, chip select
        const char* focus;
    } cases[] = {
        {{"256", "129", "130"}, "instrPortField"},
        {{"128", "-1", "130"}, "dataPortField"},
        {{"128", "129", ""}, "csPortField"},
        {{"12a", "129", "130"}, "instrPortField"},
        {{"128", "0x81", "130"}, "dataPortField"},
        {{"1000", "300", "999"}, "csPortField"},  // chip select is taken first
        {{"80h", "129", "130"}, "instrPortField"},  // decimal only
        {{"128", "129", "0256"}, "csPortField"},
        {{"99999999999999999999", "129", "130"}, "instrPortField"},  // no wrap-around
    };
    for (const Case& c : cases) {
        const DialogRun run = Configure(c.typed);
        EXPECT_TRUE(run.openAfterOk) << c.typed.join(",").toStdString();
        EXPECT_EQ(run.message, kMessage) << c.typed.join(",").toStdString();
        EXPECT_EQ(run.focusAfterOk, c.focus) << c.typed.join(",").toStdString();
        // Cancelled after the message: nothing changed.
        EXPECT_EQ(Config(), Bytes(LcdRecord(0x80, 0x81, 0x82, true, false)));
    }
    // The bounds themselves are taken, and leading zeros change nothing.
    Configure({"0", "255", "7"});
    EXPECT_EQ(Config(), Bytes(LcdRecord(0, 255, 7, true, false)));
    Configure({"0128", "00129", "000"});
    EXPECT_EQ(Config(), Bytes(LcdRecord(128, 129, 0, true, false)));
    Configure({"00000000000000000000016", "17", "18"});
    EXPECT_EQ(Config(), Bytes(LcdRecord(16, 17, 18, true, false)));
}

TEST_F(LcdConfigTest, AShortLoadConfiguresAPlugInThatIsNotLoaded) {
    ListDevices();
    Configure({"16", "17", "18"});
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_EQ(Config(), Bytes(LcdRecord(0x10, 0x11, 0x12, true, false)));
    EXPECT_EQ(OutPortMap[0x11].load(), -1);  // no routes for a device not loaded
    EXPECT_EQ(Lcd(), nullptr);               // its window went with it
}

TEST_F(LcdConfigTest, ASettingThatCannotBeSavedSaysSo) {
    Load();
    // A folder where the file was: the write leaves it alone and fails.
    std::filesystem::remove(InFolder("Nabrolet.cfg"));
    std::filesystem::create_directory(InFolder("Nabrolet.cfg"));
    QString message;
    WhenModal([&](QWidget* box) {
        if (auto* messageBox = qobject_cast<QMessageBox*>(box)) message = messageBox->text();
        box->close();
    });
    Action("doubleSizeAction")->trigger();
    EXPECT_EQ(message, QString("The settings could not be saved to %1.\nIt is not a regular file")
                           .arg(QString::fromStdString(InFolder("Nabrolet.cfg"))));
    EXPECT_EQ(m_lcd->size(), QSize(128, 64));  // the window follows all the same
    EXPECT_TRUE(std::filesystem::is_directory(InFolder("Nabrolet.cfg")));
}

// With the LCD window hidden the dialog comes up over the window the user
// works in; with it shown, over the LCD window. Centres are compared to a few
// pixels: the dialog's frame is not known before it is first shown.
TEST_F(LcdConfigTest, TheDialogComesUpOverTheWindowInUse) {
    QWidget host;
    host.setGeometry(300, 200, 400, 300);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const auto centreOfDialog = [&] {
        QPoint centre;
        WhenModal([&](QWidget* dialog) {
            centre = dialog->frameGeometry().center();
            dialog->close();
        });
        ConfigureDevice(0);
        return centre;
    };
    ListDevices();
    EXPECT_LE((centreOfDialog() - host.frameGeometry().center()).manhattanLength(), 4) << "a short load";
    Load();
    QApplication::setActiveWindow(&host);
    DeviceTable[0].gHideWindow.load()();
    EXPECT_LE((centreOfDialog() - host.frameGeometry().center()).manhattanLength(), 4) << "the window hidden";
    DeviceTable[0].gShowWindow.load()();
    EXPECT_LE((centreOfDialog() - m_lcd->frameGeometry().center()).manhattanLength(), 4) << "the window shown";
}

// Saves pictures of the dialog and of the window when ORVEL_SCREENSHOT_DIR
// names a folder.
TEST_F(LcdConfigTest, Picture) {
    const QString dir = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set ORVEL_SCREENSHOT_DIR to save the pictures";
    Load();
    EXPECT_TRUE(m_lcd->grab().save(QDir(dir).filePath("lcd_window.png")));
    WhenModal([&](QWidget* dialog) {
        EXPECT_TRUE(dialog->grab().save(QDir(dir).filePath("lcd_config_dialog.png")));
        dialog->close();
    });
    ConfigureDevice(0);
}
