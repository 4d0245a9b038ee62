// The trial load in a process of its own, on the real plug-ins and on test
// libraries that crash, abort or hang while they load or unload.
#include "devices/load_check.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "devices/plugin_interface.h"
#include "tests/support/temp_folder_test.h"

namespace {
using namespace std::chrono_literals;
using Verdict = LoadCheck::Verdict;

std::string Built(const char* name) { return std::string(ORVEL_DEVICES_DIR) + "/" + name; }
std::string Fixture(const char* name) { return std::string(ORVEL_TEST_FIXTURES_DIR) + "/" + name; }

// Descriptors open in this process.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// True when this process has no child left, running or unreaped.
bool NoChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

class LoadCheckTest : public TempFolderTest {};

TEST_F(LoadCheckTest, TheRealPlugInsAndAnUnusualBuildPass) {
    // Plain.d85: C without Qt, no symbol table, unwind tables or build id,
    // and the older hash table.
    for (const std::string& library :
         {Built("Vartine.d85"), Built("Nabrolet.d85"), Fixture("Probe.d85"), Fixture("Plain.d85")}) {
        const LoadCheck check = CheckLoadInChildProcess(DefaultLoadChecker(), library, kOrvelEntryPointCount, 60s);
        EXPECT_EQ(check.verdict, Verdict::Loads) << library << ": " << check.reason;
    }
}

TEST_F(LoadCheckTest, EachEndOfTheTrialIsToldInPlainWords) {
    const std::string text = (dir_ / "text.d85").string();
    std::ofstream(text) << std::string(300, 'g');
    struct Case {
        std::string library;
        int entryPoints;
        Verdict verdict;
        std::string reason;  // the whole reason, or its start when it ends in "..."
    } cases[] = {
        {Fixture("CrashAtLoad.d85"), 8, Verdict::Damaged, "loading it crashed: Segmentation fault (SIGSEGV)"},
        {Fixture("AbortAtLoad.d85"), 8, Verdict::Damaged, "loading it crashed: Aborted (SIGABRT)"},
        {Fixture("CrashAtUnload.d85"), 8, Verdict::Damaged, "loading it crashed: Bus error (SIGBUS)"},
        {Fixture("Broken.d85"), 8, Verdict::NotBound, Fixture("Broken.d85") + ": undefined symbol: gDialogMessage"},
        {Fixture("Broken.d85"), 3, Verdict::Loads, ""},  // a short load binds three
        {text, 8, Verdict::NotLoaded, text + ": invalid ELF header"},
        {Fixture("Missing.d85"), 8, Verdict::NotLoaded,
         Fixture("Missing.d85") + ": cannot open shared object file: No such file or directory"},
    };
    const int descriptors = OpenDescriptors();
    for (const Case& c : cases) {
        const LoadCheck check = CheckLoadInChildProcess(DefaultLoadChecker(), c.library, c.entryPoints, 60s);
        EXPECT_EQ(check.verdict, c.verdict) << c.library;
        EXPECT_EQ(check.reason, c.reason) << c.library;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
    EXPECT_TRUE(NoChildLeft()) << "a checker was left unreaped";
}

// A library that never finishes loading is given up on and its checker
// killed and reaped; the wait is bounded by the timeout, not the library.
TEST_F(LoadCheckTest, ALoadThatDoesNotFinishIsStoppedAndReaped) {
    const int descriptors = OpenDescriptors();
    const LoadCheck check =
        CheckLoadInChildProcess(DefaultLoadChecker(), Fixture("HangAtLoad.d85"), kOrvelEntryPointCount, 300ms);
    EXPECT_EQ(check.verdict, Verdict::Damaged);
    EXPECT_EQ(check.reason, "it did not finish loading");
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
    EXPECT_TRUE(NoChildLeft()) << "the hung checker was left behind";
}

// Without its checker the program loads nothing blind, and says why.
TEST_F(LoadCheckTest, AMissingCheckerIsReportedAndNothingIsLoaded) {
    const std::string missing = (dir_ / kLoadCheckerName).string();
    const LoadCheck check = CheckLoadInChildProcess(missing, Built("Vartine.d85"), kOrvelEntryPointCount, 60s);
    EXPECT_EQ(check.verdict, Verdict::NoCheck);
    EXPECT_EQ(check.reason, "its checker " + missing + " cannot be run (No such file or directory)");
}

}  // namespace
