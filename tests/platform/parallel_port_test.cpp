#include "platform/parallel_port.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    EXPECT_FALSE(port.WriteByte(1));
    EXPECT_FALSE(port.LastError().empty());
}
}  // namespace
