// Third-party CPU test programs: an authority on the documented instruction
// set that nobody here wrote. The long exerciser is in exerciser_test.cpp.
#include <gtest/gtest.h>

#include "devices/device_tables.h"
#include "tests/machine/cpm_harness.h"

namespace {

// A program file under the CPU test data folder and a text it prints on success.
struct ProgramCase {
    const char* file;
    const char* mustPrint;
};

class CpuProgramTest : public testing::TestWithParam<ProgramCase> {};

// Passes only when the program reached 0000h within 50 million instructions, printed mustPrint,
// and printed neither "ERROR" nor "FAILED"; a missing file skips rather than fails.
TEST_P(CpuProgramTest, PassesOnTheAllRamMachine) {
    ResetDeviceTables();
    const std::string path = cpm::TestDataPath(GetParam().file);
    const std::vector<uint8_t> image = cpm::ReadProgram(path);
    if (image.empty()) GTEST_SKIP() << "CPU test program not found: " << path;

    CMachine machine(0);
    cpm::Load(machine, image);
    const cpm::RunResult result = cpm::Run(machine, 50'000'000);

    EXPECT_TRUE(result.finished) << "did not end within the budget; printed:\n" << result.output;
    EXPECT_NE(result.output.find(GetParam().mustPrint), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("FAILED"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, CpuProgramTest,
                         testing::Values(ProgramCase{"TST8080.COM", "CPU IS OPERATIONAL"},
                                         ProgramCase{"8080PRE.COM", "8080 Preliminary tests complete"}),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                             // Names follow the index, so case 0 is Tst8080 and every other case
                             // is Pre8080; a new case needs its own name here, since test names
                             // must differ.
                             return info.index == 0 ? std::string("Tst8080") : std::string("Pre8080");
                         });

}  // namespace
