/*
 * Checks RecordExeDirectory against the resolved /proc/self/exe. The global is cleared first and
 * restored afterwards, so other tests keep its value.
 */
#include "platform/exe_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ExeDirectory, IsTheRunningProgramsFolderWithoutATrailingSeparator) {
    const std::string saved = ExeDirectory;
    ExeDirectory.clear();
    RecordExeDirectory();
    const std::string recorded = ExeDirectory;
    ExeDirectory = saved;

    EXPECT_EQ(recorded, std::filesystem::canonical("/proc/self/exe").parent_path().string());
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.back(), '/');
}
