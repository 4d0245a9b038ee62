// A run whose every IN takes 20 ms in the device: the views' paints and the
// registers clock go on without waiting for the worker, and Stop ends the run
// at once, the machine as it stopped. Also run under ThreadSanitizer.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "devices/device_config_file.h"
#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "shell/document.h"
#include "tests/shell/stall_device_support.h"
#include "views/cpu_view.h"
#include "views/registers_view.h"

namespace {
constexpr uint8_t kSlowPort = 0x10;

TEST(SlowDevice, PaintsAndTheClockGoOnAndStopEndsTheRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string savedExeDirectory = ExeDirectory;
    ExeDirectory = dir.path().toStdString();
    InstallStallDevice(ORVEL_STALL_DEVICE, ExeDirectory, {{kSlowPort, kPortFlagIn}});
    ResetDeviceTables();
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));

    {
        COrvelDoc doc;
        {
            MachineLock lock = doc.LockMachine();
            const uint8_t program[] = {0xDB, kSlowPort, 0xC3, 0x00, 0x00};  // loop: IN 10h; JMP loop
            for (uint16_t i = 0; i < sizeof program; ++i) lock.Machine().m_memory.PokeByte(i, program[i]);
        }
        // Not shown: each drawing is the one a paint makes, into the view's
        // frame, without the platform's blit.
        CCpuView cpu(doc, nullptr);
        CRegistersView registers(doc, nullptr);
        cpu.resize(300, 200);
        registers.resize(300, 200);
        int clockTicks = 0;
        QObject::connect(&registers.Clock(), &QTimer::timeout, [&] { ++clockTicks; });

        // More than one colour: a picture, not a bare background.
        const auto drawn = [](const QImage& frame) {
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (frame.pixel(x, y) != frame.pixel(0, 0)) return true;
            return false;
        };
        QImage frames[2];
        cpu.DrawFrame(frames[0]);
        registers.DrawFrame(frames[1]);
        ASSERT_TRUE(drawn(frames[0]) && drawn(frames[1]));

        doc.OnRun();
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.CurrentDeviceCall().inside; }, 20000));
        for (int round = 0; round < 5; ++round) {
            cpu.DrawFrame(frames[0]);
            registers.DrawFrame(frames[1]);
            bool fired = false;
            QTimer::singleShot(0, [&] { fired = true; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 20000)) << round;
        }
        const int ticksBefore = clockTicks;
        ASSERT_TRUE(QTest::qWaitFor([&] { return clockTicks >= ticksBefore + 2; }, 20000));

        doc.OnRun();  // stop
        EXPECT_EQ(doc.m_bRunning.load(), 0);
        EXPECT_EQ(doc.LockMachine().Machine().m_A, 0x5A);
        // Once stopped, paints into fresh frames draw again.
        QImage after[2];
        cpu.DrawFrame(after[0]);
        registers.DrawFrame(after[1]);
        EXPECT_TRUE(drawn(after[0]));
        EXPECT_TRUE(drawn(after[1]));
        doc.OnCloseDocument();
    }
    EXPECT_TRUE(UnloadDevice(0));
    ResetDeviceTables();
    ExeDirectory = savedExeDirectory;
}

}  // namespace
