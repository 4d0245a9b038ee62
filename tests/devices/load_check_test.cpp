// The trial load in a process of its own, on the real plug-ins and on test
// libraries that crash, abort, hang, print, exit or start a helper process
// while they load, start or unload.
#include "devices/load_check.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This process's stdout and stderr into two files while it lives, as the
// program's would go to a terminal or a log.
class OutputToFiles {
public:
    explicit OutputToFiles(const std::filesystem::path& folder)
        : m_out(folder / "stdout"), m_err(folder / "stderr") {
        std::fflush(nullptr);
        Redirect(STDOUT_FILENO, m_out, &m_savedOut);
        Redirect(STDERR_FILENO, m_err, &m_savedErr);
    }
    ~OutputToFiles() {
        std::fflush(nullptr);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
    }
    std::string Out() const { return Contents(m_out); }
    std::string Err() const { return Contents(m_err); }

private:
    static void Redirect(int fd, const std::filesystem::path& path, int* saved) {
        *saved = ::dup(fd);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, fd);
        ::close(file);
    }
    std::filesystem::path m_out, m_err;
    int m_savedOut = -1, m_savedErr = -1;
};

// A process that is gone, or a zombie waiting for a parent that is not us.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!Ended(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(5000);
    }
    return true;
}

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
        {Fixture("CrashAtStart.d85"), 8, Verdict::Damaged, "starting it crashed: Segmentation fault (SIGSEGV)"},
        {Fixture("CrashAtStart.d85"), 3, Verdict::Loads, ""},  // a short load does not start it
        {Fixture("CrashAtUnload.d85"), 8, Verdict::Damaged, "unloading it crashed: Bus error (SIGBUS)"},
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

// What a library writes at load goes where the program's own output goes, all
// of it, and never decides the verdict or stands in a message.
TEST_F(LoadCheckTest, APlugInsOwnOutputGoesWhereTheProgramsGoesAndNeverDecides) {
    // What the chatty fixtures print: lines of 63 letters.
    const auto Lines = [](std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) text += std::string(63, 'p') + '\n';
        return text;
    };
    struct Case {
        const char* library;
        Verdict verdict;
        std::string reason;
        std::string out;  // what it wrote to stdout
        std::string err;  // and to stderr
    } cases[] = {
        {"Print8448AtLoad.d85", Verdict::Loads, "", Lines(8448), ""},
        {"Print262144AtLoad.d85", Verdict::Loads, "", Lines(262144), ""},
        {"PartialLineAtLoad.d85", Verdict::Loads, "", "ready", ""},
        {"StderrThenExitAtLoad.d85", Verdict::Damaged, "loading it ended the process with exit status 1", "",
         "cannot find my settings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        LoadCheck check;
        std::string out, err;
        {
            OutputToFiles output(dir_);
            check = CheckLoadInChildProcess(DefaultLoadChecker(), Fixture(c.library), kOrvelEntryPointCount, 60s);
            out = output.Out();
            err = output.Err();
        }
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.reason, c.reason);
        EXPECT_TRUE(out == c.out) << out.size() << " bytes on stdout, not " << c.out.size();
        EXPECT_EQ(err, c.err);
    }
    EXPECT_TRUE(NoChildLeft());
}

// A helper process the library starts at load is not waited for once the
// verdict is in, and is ended with the checker; also when the load hangs.
TEST_F(LoadCheckTest, AHelperProcessStartedAtLoadIsNeitherWaitedForNorLeftRunning) {
    const std::filesystem::path pidFile = dir_ / "helper.pid";
    ::setenv("ORVEL_TEST_HELPER_PID_FILE", pidFile.c_str(), 1);
    struct Case {
        bool hang;
        std::chrono::milliseconds timeout;
        Verdict verdict;
        std::string reason;
    } cases[] = {
        {false, 60s, Verdict::Loads, ""},
        // Time enough for the checker to start and fork on a busy machine.
        {true, 5s, Verdict::Damaged, "it did not finish loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hang ? "hangs after starting it" : "loads");
        std::filesystem::remove(pidFile);
        if (c.hang) ::setenv("ORVEL_TEST_HANG_AFTER_HELPER", "1", 1);
        const auto start = std::chrono::steady_clock::now();
        const LoadCheck check = CheckLoadInChildProcess(DefaultLoadChecker(), Fixture("HelperAtLoad.d85"),
                                                        kOrvelEntryPointCount, c.timeout);
        const auto took = std::chrono::steady_clock::now() - start;
        ::unsetenv("ORVEL_TEST_HANG_AFTER_HELPER");
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.reason, c.reason);
        // Waiting for the helper would take the whole timeout.
        if (!c.hang) {
            EXPECT_LT(took, c.timeout / 2);
        }
        const pid_t helper = std::atoi(Contents(pidFile).c_str());
        ASSERT_GT(helper, 0);
        EXPECT_TRUE(EndsWithin(helper, 10s)) << "the helper " << helper << " was left running";
        if (!Ended(helper)) ::kill(helper, SIGKILL);
    }
    ::unsetenv("ORVEL_TEST_HELPER_PID_FILE");
    EXPECT_TRUE(NoChildLeft());
}

// A program started with SIGCHLD ignored never sees its children's exit
// status: the checker's report still tells.
TEST_F(LoadCheckTest, WithChildSignalsIgnoredTheReportStillDecides) {
    struct sigaction ignore{}, saved{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &saved), 0);
    struct Case {
        std::string library;
        Verdict verdict;
        std::string reason;
    } cases[] = {
        {Built("Vartine.d85"), Verdict::Loads, ""},
        {Fixture("CrashAtLoad.d85"), Verdict::Damaged, "loading it crashed: Segmentation fault (SIGSEGV)"},
        {Fixture("StderrThenExitAtLoad.d85"), Verdict::Damaged, "it did not finish loading"},
    };
    for (const Case& c : cases) {
        const LoadCheck check = CheckLoadInChildProcess(DefaultLoadChecker(), c.library, kOrvelEntryPointCount, 60s);
        EXPECT_EQ(check.verdict, c.verdict) << c.library;
        EXPECT_EQ(check.reason, c.reason) << c.library;
    }
    ::sigaction(SIGCHLD, &saved, nullptr);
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
