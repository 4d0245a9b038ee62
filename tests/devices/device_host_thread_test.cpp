// A run worker doing IN and OUT on the panel's port while the GUI thread
// loads, reconfigures and unloads the panel: no call may reach a released
// library, and nothing may race (this test also runs under ThreadSanitizer).
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "machine/machine.h"
#include "tests/devices/device_folder_fixture.h"

namespace {
// loop: IN 20h; INR A; OUT 20h; JMP loop
const uint8_t kEchoPlusOne[] = {0xDB, 0x20, 0x3C, 0xD3, 0x20, 0xC3, 0x00, 0x00};
}

using DeviceHostThreads = DeviceFolderTest;

TEST_F(DeviceHostThreads, WorkerDoesInAndOutWhileTheGuiLoadsAndUnloads) {
    Copy(BuiltVartine(), "Vartine.d85");
    Copy(Fixture("Probe.d85"), "Probe.d85");
    WriteRecord("Probe.cfg", PanelRecord(0x20));  // the probe claims port 20h too
    ListDevices();  // Probe.d85 is slot 0, Vartine.d85 slot 1

    CMachine machine(0);
    for (std::size_t i = 0; i < sizeof kEchoPlusOne; ++i) machine.m_memory.PokeByte(static_cast<uint16_t>(i), kEchoPlusOne[i]);
    std::atomic<bool> stop{false};
    std::atomic<long> steps{0};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            machine.Step();
            steps.fetch_add(1, std::memory_order_relaxed);
        }
    });

    for (int round = 0; round < 12; ++round) {
        const int slot = round % 3 == 2 ? 0 : 1;
        const long before = steps.load();
        ASSERT_TRUE(LoadDevice(slot)) << round;
        if (slot == 1) {
            // The panel answers IN with its field and shows the OUT.
            Panel()->findChild<QLineEdit*>("inField")->setText("41");
            QLineEdit* out = Panel()->findChild<QLineEdit*>("outField");
            EXPECT_TRUE(QTest::qWaitFor([&] { return out->text() == "42"; }, 5000)) << round;
        }
        ConfigureDevice(slot);  // re-routes while the worker runs
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.load() > before + 1000; }, 5000));
        ASSERT_TRUE(UnloadDevice(slot)) << round;
        QCoreApplication::processEvents();
    }
    stop = true;
    worker.join();
    EXPECT_TRUE(m_messages.isEmpty());
}
