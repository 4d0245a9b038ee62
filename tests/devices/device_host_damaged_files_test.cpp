// The host with damaged or special files in the Devices folder: a plug-in file
// cut short or built for another processor is refused before the loader sees
// it, and a FIFO or folder in place of a configuration file is unreadable,
// never waited for. Those loads run in this process: a crash fails the test.
// Files damaged inside, which only the loader itself can find out, are loaded
// by the host in processes of their own, where a crash is seen and reported.
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <memory>

#include "tests/devices/damaged_plugin_variants.h"

#include "tests/devices/device_folder_fixture.h"
#include "tests/support/fifo_watchdog.h"

namespace {
using DeviceHostDamagedFiles = DeviceFolderTest;

TEST_F(DeviceHostDamagedFiles, APlugInCutShortOrForAnotherProcessorIsRefusedAndTheProgramGoesOn) {
    const uintmax_t size = std::filesystem::file_size(BuiltVartine());
    struct Case {
        uintmax_t length;     // of the copy; 0 with a machine: the whole file
        ElfW(Half) machine;   // 0: as built
        const char* reason;
    };
    std::vector<Case> cases;
    // Every 5% of the real plug-in, and an interrupted copy's first 1000 bytes.
    for (int percent = 0; percent < 100; percent += 5)
        cases.push_back({size * percent / 100, 0, "the file is cut short"});
    cases.push_back({1000, 0, "the file is cut short"});
#if defined(__x86_64__)
    cases.push_back({size, EM_AARCH64, "it is built for another processor"});
#else
    cases.push_back({size, EM_X86_64, "it is built for another processor"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " of " + std::to_string(size) + " bytes");
        Copy(BuiltVartine(), "Vartine.d85");
        std::filesystem::resize_file(InFolder("Vartine.d85"), c.length);
        if (c.machine) {
            std::fstream file(InFolder("Vartine.d85"), std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(offsetof(ElfW(Ehdr), e_machine));
            file.write(reinterpret_cast<const char*>(&c.machine), sizeof c.machine);
        }
        m_messages.clear();
        ASSERT_EQ(ListDevices().size(), 1u);
        EXPECT_FALSE(LoadDevice(0));  // a double-click
        ConfigureDevice(0);           // a right-click: the short load
        ASSERT_EQ(m_messages.size(), 2);
        for (const QString& message : m_messages) {
            EXPECT_TRUE(message.contains("Vartine.d85")) << message.toStdString();
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        }
        EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
        EXPECT_EQ(DeviceTable[0].module, nullptr);
        EXPECT_EQ(ListDevices()[0].status, "Waiting");
        EXPECT_TRUE(Panels().empty());
    }

    // The whole file still loads.
    Copy(BuiltVartine(), "Vartine.d85");
    ListDevices();
    m_messages.clear();
    EXPECT_TRUE(LoadDevice(0));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    EXPECT_NE(Panel(), nullptr);
}

// The real plug-ins and one merely built otherwise load as before, with the
// trial load in between.
TEST_F(DeviceHostDamagedFiles, TheRealPlugInsAndAnUnusualBuildStillLoad) {
    Copy(BuiltVartine(), "Vartine.d85");
    Copy(std::string(ORVEL_DEVICES_DIR) + "/Nabrolet.d85", "Nabrolet.d85");
    Copy(Fixture("Plain.d85"), "Plain.d85");
    const std::vector<DeviceListRow> rows = ListDevices();
    ASSERT_EQ(rows.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(LoadDevice(slot)) << rows[slot].fileName;
        EXPECT_EQ(DeviceTable[slot].loaded.load(), 1) << rows[slot].fileName;
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// Every damaged copy of the panel's plug-in, loaded by the host in a process
// of its own, ends with a message naming the file or with a working load:
// none crashes or hangs the program.
TEST_F(DeviceHostDamagedFiles, APlugInDamagedInsideIsRefusedOrLoadsButNeverTakesTheProgramDown) {
    std::string original;
    {
        std::ifstream in(BuiltVartine(), std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A longer soak: ORVEL_DAMAGED_SEED and ORVEL_DAMAGED_FLIPS.
    const auto setting = [](const char* name, unsigned fallback) {
        const char* value = std::getenv(name);
        return value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
    };
    const std::vector<DamagedVariant> variants = DamagedVariants(
        original, setting("ORVEL_DAMAGED_SEED", 8085), static_cast<int>(setting("ORVEL_DAMAGED_FLIPS", 60)));
    ASSERT_GT(variants.size(), 100u);

    struct Run {
        const DamagedVariant* variant;
        std::unique_ptr<QTemporaryDir> folder;
        std::unique_ptr<QProcess> process;
    };
    std::deque<Run> waiting;
    for (const DamagedVariant& variant : variants) {
        Run run{&variant, std::make_unique<QTemporaryDir>(), std::make_unique<QProcess>()};
        ASSERT_TRUE(run.folder->isValid());
        const std::filesystem::path devices = run.folder->filePath("Devices").toStdString();
        std::filesystem::create_directory(devices);
        std::ofstream(devices / "Vartine.d85", std::ios::binary) << variant.bytes;
        waiting.push_back(std::move(run));
    }
    int loaded = 0, refused = 0;
    const int parallel = std::max(2, QThread::idealThreadCount());
    std::deque<Run> running;
    const auto finish = [&](Run& run) {
        SCOPED_TRACE(run.variant->name);
        // Generous: the trial load gives up after seconds; this only catches a hang.
        if (!run.process->waitForFinished(120000)) {
            run.process->kill();
            run.process->waitForFinished();
            ADD_FAILURE() << "the host hung";
            return;
        }
        const QString output = QString::fromUtf8(run.process->readAllStandardOutput()).trimmed();
        ASSERT_EQ(run.process->exitStatus(), QProcess::NormalExit) << "the host crashed: " << output.toStdString();
        ASSERT_EQ(run.process->exitCode(), 0) << output.toStdString();
        if (output == "loaded") {
            ++loaded;
            return;
        }
        ++refused;
        const QStringList lines = output.split('\n');
        ASSERT_EQ(lines.size(), 1) << output.toStdString();
        EXPECT_TRUE(lines[0].startsWith("message: Vartine.d85 ")) << output.toStdString();
    };
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && static_cast<int>(running.size()) < parallel) {
            Run run = std::move(waiting.front());
            waiting.pop_front();
            run.process->setProcessChannelMode(QProcess::SeparateChannels);
            run.process->start(ORVEL_LOAD_DAMAGED_DEVICE, {run.folder->path()});
            running.push_back(std::move(run));
        }
        finish(running.front());
        running.pop_front();
    }
    EXPECT_EQ(loaded + refused, static_cast<int>(variants.size()));
    EXPECT_GT(refused, 0);
    std::printf("%d damaged copies: %d loaded, %d refused\n", static_cast<int>(variants.size()), loaded, refused);
}

TEST_F(DeviceHostDamagedFiles, ASpecialFileInPlaceOfTheConfigurationIsUnreadableAndNeverWaitedFor) {
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        SCOPED_TRACE(SpecialFileName(kind));
        Copy(BuiltVartine(), "Vartine.d85");
        const std::string cfg = InFolder("Vartine.cfg");
        ASSERT_TRUE(MakeSpecialFile(cfg, kind));
        FifoWatchdog guard(cfg);

        // The listing, the panel's own read and write at load, the routing.
        const std::vector<DeviceListRow> rows = ListDevices();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, "Vartine.d85");
        EXPECT_EQ(rows[0].ports, "-");
        EXPECT_EQ(rows[0].irqs, "-");
        ASSERT_TRUE(LoadDevice(0));
        EXPECT_EQ(InPortMap[0x20].load(), -1);
        ConfigureDevice(0);
        ASSERT_TRUE(UnloadDevice(0));
        ConfigureDevice(0);  // the short load reads it again
        ListDevices();

        EXPECT_FALSE(guard.Stop()) << "the GUI thread waited on the FIFO";
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
        EXPECT_EQ(std::filesystem::is_fifo(cfg), kind == SpecialFile::Fifo) << "a special file is left as it is";
        EXPECT_EQ(std::filesystem::is_directory(cfg), kind == SpecialFile::Directory);
    }
}

}  // namespace
