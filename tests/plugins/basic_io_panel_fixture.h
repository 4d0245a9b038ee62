// The Basic I/O panel loaded by the real host from a temporary Devices folder.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "tests/devices/device_folder_fixture.h"

class BasicIoPanelTest : public DeviceFolderTest {
protected:
    // Lists the devices after the copy so that slot 0 is Vartine, then loads it. The interrupt
    // words are zeroed last, so every test starts with no line raised.
    void SetUp() override {
        DeviceFolderTest::SetUp();
        Copy(BuiltVartine(), "Vartine.d85");
        ListDevices();
        ASSERT_TRUE(LoadDevice(0));
        m_panel = Panel();
        ASSERT_NE(m_panel, nullptr);
        for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
    }

    QLineEdit* Field(const char* name) const { return m_panel->findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) const { return m_panel->findChild<QPushButton*>(name); }
    // Calls slot 0's write and read entry points directly, on the caller's thread, the way the
    // machine's OUT and IN reach the plug-in.
    static void Out(int value) { DeviceTable[0].gWrite.load()(0x20, value); }
    static int In(int port = 0x20) { return DeviceTable[0].gRead.load()(port); }

    QWidget* m_panel = nullptr;
};
