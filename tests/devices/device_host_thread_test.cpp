// A run worker doing IN and OUT on the panel's port while the GUI thread
// loads, reconfigures and unloads the panel: no call may reach a released
// library, and nothing may race (this test also runs under ThreadSanitizer).
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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

// Four machines, each on its own thread, doing IN and OUT on ports both
// devices claim, while the GUI thread loads, configures and unloads the two
// devices in overlapping order. A library released under a call would crash
// here; a race shows under ThreadSanitizer.
TEST_F(DeviceHostThreads, FourMachinesRunWhileTheGuiLoadsConfiguresAndUnloads) {
    Copy(BuiltVartine(), "Vartine.d85");
    Copy(Fixture("Probe.d85"), "Probe.d85");
    DeviceConfigFile probe = PanelRecord(0x20);
    probe.PortFlags[0x21] = 3;  // the probe also serves a port of its own
    WriteRecord("Probe.cfg", probe);
    ListDevices();  // Probe.d85 is slot 0, Vartine.d85 slot 1

    // loop: IN 20h; INR A; OUT 20h; IN 21h; OUT 21h; JMP loop
    const uint8_t program[] = {0xDB, 0x20, 0x3C, 0xD3, 0x20, 0xDB, 0x21, 0xD3, 0x21, 0xC3, 0x00, 0x00};
    constexpr int kMachines = 4;
    std::vector<std::unique_ptr<CMachine>> machines;
    for (int m = 0; m < kMachines; ++m) {
        machines.push_back(std::make_unique<CMachine>(0));
        for (std::size_t i = 0; i < sizeof program; ++i)
            machines.back()->m_memory.PokeByte(static_cast<uint16_t>(i), program[i]);
    }
    std::atomic<bool> stop{false};
    std::atomic<long> steps[kMachines] = {};
    std::vector<std::thread> workers;
    for (int m = 0; m < kMachines; ++m)
        workers.emplace_back([&, m] {
            while (!stop.load(std::memory_order_relaxed)) {
                machines[m]->Step();
                steps[m].fetch_add(1, std::memory_order_relaxed);
            }
        });
    const auto allMoved = [&](const long (&before)[kMachines]) {
        for (int m = 0; m < kMachines; ++m)
            if (steps[m].load() < before[m] + 200) return false;
        return true;
    };

    for (int round = 0; round < 8; ++round) {
        // Round by round: probe, both, panel alone, both again, in turn.
        const bool probe = round % 4 != 2;
        const bool panel = round % 4 != 0;
        long before[kMachines];
        for (int m = 0; m < kMachines; ++m) before[m] = steps[m].load();
        if (probe) {
            ASSERT_TRUE(LoadDevice(0)) << round;
        }
        if (panel) {
            ASSERT_TRUE(LoadDevice(1)) << round;
        }
        // Takes the shared port back while it is in use; in round 2 the probe
        // is not loaded, so this is a short load beside the running machines.
        ConfigureDevice(round % 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return allMoved(before); }, 10000)) << round;
        if (probe) {
            ASSERT_TRUE(UnloadDevice(0)) << round;
        }
        if (panel) {
            ASSERT_TRUE(UnloadDevice(1)) << round;
        }
        QCoreApplication::processEvents();
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// Reconfiguring a loaded device reroutes its ports while a machine uses them:
// a port it keeps must answer every IN on the way, never fall through to the
// unrouted "A unchanged" for an instant.
TEST_F(DeviceHostThreads, AReconfiguredDeviceAnswersEveryInOnThePortsItKeeps) {
    Copy(Fixture("Probe.d85"), "Probe.d85");
    WriteRecord("Probe.cfg", PanelRecord(0x20));
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    DeviceTable[0].gWrite.load()(0x20, 0x41);  // the probe answers IN with 41h

    // loop: IN 20h; CPI 41h; JNZ missed; XRA A; JMP loop. missed: HLT
    const uint8_t program[] = {0xDB, 0x20, 0xFE, 0x41, 0xC2, 0x0B, 0x00, 0xAF, 0xC3, 0x00, 0x00, 0x76};
    constexpr uint16_t kMissed = 0x000B;
    CMachine machine(0);
    for (std::size_t i = 0; i < sizeof program; ++i) machine.m_memory.PokeByte(static_cast<uint16_t>(i), program[i]);
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<long> steps{0};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed) && machine.m_PC != kMissed) {
            machine.Step();
            steps.fetch_add(1, std::memory_order_relaxed);
        }
        ended = true;
    });
    for (int round = 0; round < 200 && !ended.load(); ++round) {
        const long before = steps.load();
        ConfigureDevice(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.load() > before + 100 || ended.load(); }, 5000)) << round;
    }
    stop = true;
    worker.join();
    EXPECT_NE(machine.m_PC, kMissed) << "an IN on a kept port found no route";
    EXPECT_TRUE(UnloadDevice(0));
}
