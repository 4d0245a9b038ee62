// The 8080 instruction exerciser with the 8085 flag mask and CRCs: about
// 2.9e9 instructions, so it is its own executable, labelled "slow", and runs
// only in the optimised build.
#include <gtest/gtest.h>

#include "devices/device_tables.h"
#include "tests/machine/cpm_harness.h"

namespace {

TEST(CpuExerciser, AllGroupsMatchThe8085Crcs) {
    ResetDeviceTables();
    const std::string path = cpm::TestDataPath("8080EXM.COM");
    std::vector<uint8_t> image = cpm::ReadProgram(path);
    if (image.empty()) GTEST_SKIP() << "CPU test program not found: " << path;
    cpm::PatchExerciserFor8085(image);

    CMachine machine(0);
    cpm::Load(machine, image);
    const cpm::RunResult result = cpm::Run(machine, 10'000'000'000ull);

    EXPECT_TRUE(result.finished) << result.output;
    EXPECT_NE(result.output.find("Tests complete"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
    std::size_t groups = 0;
    for (std::size_t at = result.output.find("PASS!"); at != std::string::npos;
         at = result.output.find("PASS!", at + 5))
        ++groups;
    EXPECT_EQ(groups, 25u) << result.output;
    RecordProperty("instructions", std::to_string(result.instructions));
}

}  // namespace
