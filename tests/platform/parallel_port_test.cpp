/*
 * Checks the parallel-port writer against an ordinary file, a missing path, /dev/full and a pipe
 * nobody reads, all set up in a temporary folder. The device path and the write timeout are static
 * settings. Each test therefore sets the path before constructing a port, and TearDown puts the
 * default path back.
 */
#include "platform/parallel_port.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class ParallelPortTest : public ::testing::Test {
protected:
    void TearDown() override { CParallelPort::SetDevicePath(kDefaultParallelPortPath); }
    QTemporaryDir dir;
};

TEST_F(ParallelPortTest, WritesBytesToAnExistingDevice) {
    const std::string path = dir.filePath("lp").toStdString();
    std::ofstream(path).close();
    CParallelPort::SetDevicePath(path);
    CParallelPort port;
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.WriteByte(0x41));
    EXPECT_TRUE(port.WriteByte(0x00));
    port.Close();
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
}

TEST_F(ParallelPortTest, AMissingDeviceIsNeverCreated) {
    const std::string path = dir.filePath("no-such-lp").toStdString();
    CParallelPort::SetDevicePath(path);
    CParallelPort port;
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    port.Close();  // closing what never opened does nothing
}

TEST_F(ParallelPortTest, AFailedWriteSaysWhy) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is missing";
    CParallelPort::SetDevicePath("/dev/full");
    CParallelPort port;
    ASSERT_TRUE(port.Open());
    // /dev/full accepts the open but fails every write, so WriteByte returns false and LastError
    // holds a message.
    EXPECT_FALSE(port.WriteByte(1));
    EXPECT_FALSE(port.LastError().empty());
}

TEST_F(ParallelPortTest, APrinterThatStopsTakingBytesEndsTheCopyInsteadOfHanging) {
    // A pipe whose reader never reads: once its buffer is full the port is
    // busy for good, like a printer that is off line.
    const std::string path = dir.filePath("stalled-lp").toStdString();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The pipe is opened for reading, without blocking, so that the port's later open for writing
    // finds a reader. This descriptor never reads.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CParallelPort::SetDevicePath(path);
    CParallelPort::SetWriteTimeoutMs(20);
    CParallelPort port;
    ASSERT_TRUE(port.Open());
    int written = 0;
    while (written < (1 << 22) && port.WriteByte(0x55)) ++written;
    CParallelPort::SetWriteTimeoutMs(2000);
    port.Close();
    ::close(reader);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 1 << 22) << "the write never gave up";
    EXPECT_EQ(port.LastError(), "The printer does not answer.");
}
}  // namespace
