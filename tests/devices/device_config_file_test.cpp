/*
 * Checks the device configuration record's file functions on files of chosen lengths in a
 * temporary folder. The host's read accepts files of 281 bytes or more and leaves the private
 * block alone, and the plug-in's read needs all 286. A write replaces the file whole at 286 bytes.
 * A FIFO or folder in the record's place is refused by every call without blocking, and is kept as
 * it is.
 */
#include "devices/device_config_file.h"

#include <gtest/gtest.h>

#include "tests/support/fifo_watchdog.h"
#include "tests/support/temp_folder_test.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DeviceConfigFileTest : public TempFolderTest {
protected:
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is closed and its bytes flushed before the path is
        // handed to the function under test.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<uint8_t> Pattern(std::size_t n) {
        std::vector<uint8_t> bytes(n);
        // Byte i is i*7+1 cut to 8 bits, so a field read from the wrong offset shows: byte 20 is
        // 141, and byte 280 is 1961 mod 256, that is 169.
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        return bytes;
    }
};

TEST_F(DeviceConfigFileTest, HostReadNeedsTheFirst281Bytes) {
    struct Case { std::size_t size; bool readable; };
    // The sizes straddle 281, the host's minimum: 280 fails, 281 is read, and so is a file longer
    // than the 286-byte record.
    for (Case c : {Case{0, false}, Case{20, false}, Case{276, false}, Case{280, false},
                   Case{281, true}, Case{285, true}, Case{286, true}, Case{400, true}}) {
        std::string name = std::to_string(c.size);  // (GCC 12 misreports "d" + to_string)
        name += ".cfg";
        std::string path = WriteBytes(name, Pattern(c.size));
        DeviceConfigFile record;
        EXPECT_EQ(ReadDeviceConfigForHost(path, record), c.readable) << c.size;
        if (c.readable) {
            // Port flags begin at byte 20, and the fifth interrupt-use byte is byte 280, the last
            // one the host needs.
            EXPECT_EQ(record.PortFlags[0], Pattern(c.size)[20]) << c.size;
            EXPECT_EQ(record.InterruptUse[4], Pattern(c.size)[280]) << c.size;
            // The host never takes the private block.
            EXPECT_EQ(record.PrivateBlock[0], 0) << c.size;
        } else {
            // Nothing of a short file is used.
            EXPECT_EQ(DeviceTitleText(record), "") << c.size;
            // Files of 276 and 280 bytes do hold byte 20, so a zero here shows that a failed read
            // copies none of the file.
            EXPECT_EQ(record.PortFlags[0], 0) << c.size;
        }
    }
}

TEST_F(DeviceConfigFileTest, HostReadOfAMissingFileFails) {
    DeviceConfigFile record;
    EXPECT_FALSE(ReadDeviceConfigForHost((dir_ / "none.cfg").string(), record));
}

TEST_F(DeviceConfigFileTest, PlugInReadNeedsAll286Bytes) {
    DeviceConfigFile record{};
    EXPECT_FALSE(ReadDeviceConfigFile(WriteBytes("a.cfg", Pattern(285)), record));
    ASSERT_TRUE(ReadDeviceConfigFile(WriteBytes("b.cfg", Pattern(286)), record));
    EXPECT_EQ(record.PrivateBlock[4], Pattern(286)[285]);
}

TEST_F(DeviceConfigFileTest, WriteThenReadRoundTripsAndReplacesTheWholeFile) {
    // The 1000-byte file is longer than the record, so a write that only overwrote in place would
    // leave 714 trailing bytes and fail the size check.
    std::string path = WriteBytes("dev.cfg", Pattern(1000));  // a longer file is replaced whole
    DeviceConfigFile record{};
    SetDeviceTitle(record, "Basic I/O");
    record.PortFlags[0x20] = kPortFlagIn | kPortFlagOut;
    record.InterruptUse[0] = 1;
    record.PrivateBlock[2] = 0x5A;
    ASSERT_TRUE(WriteDeviceConfigFile(path, record));
    EXPECT_EQ(fs::file_size(path), 286u);

    DeviceConfigFile back{};
    ASSERT_TRUE(ReadDeviceConfigFile(path, back));
    EXPECT_EQ(std::memcmp(&record, &back, sizeof record), 0);
    EXPECT_EQ(DeviceTitleText(back), "Basic I/O          ");  // blank-padded to 19
    // No temporary file is left behind.
    int files = 0;
    for (auto& entry : fs::directory_iterator(dir_)) { (void)entry; ++files; }
    EXPECT_EQ(files, 1);
}

TEST_F(DeviceConfigFileTest, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    DeviceConfigFile record{};
    std::string reason;
    EXPECT_FALSE(WriteDeviceConfigFile((dir_ / "no" / "x.cfg").string(), record, &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(fs::exists(dir_ / "no"));
}

TEST_F(DeviceConfigFileTest, ASpecialFileInPlaceOfTheRecordIsUnreadableNeverWaitedForAndKept) {
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::string path = (dir_ / "dev.cfg").string();
        ASSERT_TRUE(MakeSpecialFile(path, kind));
        DeviceConfigFile record{};
        record.PortFlags[1] = 3;
        bool hostRead = true, plugInRead = true, written = true;
        {
            // All three calls run while the watchdog watches the path; as its failure message
            // says, Stop() tells whether a reader was left waiting on the FIFO.
            FifoWatchdog guard(path);
            hostRead = ReadDeviceConfigForHost(path, record);
            plugInRead = ReadDeviceConfigFile(path, record);
            written = WriteDeviceConfigFile(path, record);
            EXPECT_FALSE(guard.Stop()) << "a reader waited on the FIFO";
        }
        EXPECT_FALSE(hostRead);
        EXPECT_FALSE(plugInRead);
        // The record held 3 here; the host's failed read zeroes it even when the path is a special
        // file.
        EXPECT_EQ(record.PortFlags[1], 0) << "the host's failed read leaves a zero record";
        EXPECT_FALSE(written) << "a special file is never replaced";
        EXPECT_EQ(fs::is_fifo(path), kind == SpecialFile::Fifo);
        EXPECT_EQ(fs::is_directory(path), kind == SpecialFile::Directory);
        int files = 0;
        for (auto& entry : fs::directory_iterator(dir_)) { (void)entry; ++files; }
        EXPECT_EQ(files, 1) << "a temporary file was left";
    }
}

TEST(DeviceTitleText, StopsAtTheFirstZeroOrAfterTwentyBytes) {
    DeviceConfigFile record{};
    std::memcpy(record.DeviceTitle, "LCD\0junk", 8);
    EXPECT_EQ(DeviceTitleText(record), "LCD");
    std::memset(record.DeviceTitle, 'X', sizeof record.DeviceTitle);  // no zero byte
    EXPECT_EQ(DeviceTitleText(record), std::string(20, 'X'));
    // SetDeviceTitle keeps 19 characters, "A name longer than ", leaving the title's last byte for
    // its zero.
    SetDeviceTitle(record, "A name longer than nineteen");
    EXPECT_EQ(DeviceTitleText(record), "A name longer than ");
}

}  // namespace
