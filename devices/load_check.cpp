#include "devices/load_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// The checker's output is a line or two, a loader's complaint the first of
// them; a library that writes much at load keeps only its start and end.
constexpr std::size_t kKeptOutput = 4096;

// The lines of the child's output, blank ones left out.
std::string FirstLine(const std::string& text) {
    const std::size_t start = text.find_first_not_of('\n');
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}
std::string LastLine(const std::string& text) {
    const std::size_t last = text.find_last_not_of('\n');
    if (last == std::string::npos) return {};
    const std::size_t newline = text.rfind('\n', last);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, last + 1 - start);
}

// "Segmentation fault (SIGSEGV)".
std::string SignalName(int signal) {
    const char* description = ::sigdescr_np(signal);
    std::string name = description ? description : "signal " + std::to_string(signal);
    if (const char* abbreviation = ::sigabbrev_np(signal)) name += std::string(" (SIG") + abbreviation + ")";
    return name;
}

LoadCheck Result(LoadCheck::Verdict verdict, std::string reason) { return {verdict, std::move(reason)}; }

// Reads what the child writes until it closes its end, the deadline passes or
// the pipe fails.
void ReadUntilClosed(int fd, Clock::time_point deadline, std::string* output) {
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;
        output->append(buffer, static_cast<std::size_t>(got));
        if (output->size() > 2 * kKeptOutput) output->erase(kKeptOutput, output->size() - kKeptOutput);
    }
}

// Waits for the child until the deadline; false with the child still running.
bool WaitUntil(pid_t child, Clock::time_point deadline, int* status) {
    for (;;) {
        const pid_t done = ::waitpid(child, status, WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) {
            *status = -1;  // reaped by someone else: its end is unknown
            return true;
        }
        if (Clock::now() >= deadline) return false;
        ::usleep(2000);
    }
}

// Starts the checker with its stdout and stderr on `output`, nothing else of
// this process open, and no signal blocked. Ignored signals stay ignored, as
// in the program: a write beyond a file-size limit fails there as here.
int Spawn(const std::string& checker, const std::string& library, int entryPoints, int output, pid_t* child) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int error = ::posix_spawn_file_actions_init(&actions)) return error;
    if (int error = ::posix_spawnattr_init(&attributes)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!error) error = ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (!error) error = ::posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    if (!error) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigemptyset(&none);
    if (!error) error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (!error) error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string count = std::to_string(entryPoints);
    char* arguments[] = {const_cast<char*>(checker.c_str()), const_cast<char*>(library.c_str()), count.data(),
                         nullptr};
    if (!error) error = ::posix_spawn(child, checker.c_str(), &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

LoadCheck Judge(int status, const std::string& output) {
    if (status == -1) return Result(LoadCheck::Verdict::NoCheck, "its checker's result was lost");
    if (WIFSIGNALED(status))
        return Result(LoadCheck::Verdict::Damaged, "loading it crashed: " + SignalName(WTERMSIG(status)));
    if (!WIFEXITED(status)) return Result(LoadCheck::Verdict::Damaged, "it did not finish loading");
    switch (WEXITSTATUS(status)) {
    case 0:
        // Ended by the library's own code before the checker was done.
        if (LastLine(output) != kLoadCheckDone) return Result(LoadCheck::Verdict::Damaged, "it did not finish loading");
        return Result(LoadCheck::Verdict::Loads, {});
    case kLoadCheckNotLoaded:
        return Result(LoadCheck::Verdict::NotLoaded, LastLine(output));
    case kLoadCheckNotBound:
        return Result(LoadCheck::Verdict::NotBound, LastLine(output));
    case kLoadCheckNotUnloaded:
        return Result(LoadCheck::Verdict::Damaged, "it could not be unloaded: " + LastLine(output));
    case kLoadCheckUsage:
        return Result(LoadCheck::Verdict::NoCheck, "its checker refused its arguments");
    default:
        // The system loader gives up on an inconsistency with a line on
        // stderr and an exit status of its own.
        const std::string complaint = FirstLine(output);
        if (!complaint.empty()) return Result(LoadCheck::Verdict::Damaged, "the system loader stopped: " + complaint);
        return Result(LoadCheck::Verdict::Damaged,
                       "loading it ended with exit status " + std::to_string(WEXITSTATUS(status)));
    }
}
}  // namespace

std::string DefaultLoadChecker() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(kLoadCheckerName) : exe.parent_path() / kLoadCheckerName).string();
}

LoadCheck CheckLoadInChildProcess(const std::string& checker, const std::string& library, int entryPoints,
                                  std::chrono::milliseconds timeout) {
    if (::access(checker.c_str(), X_OK) != 0) {
        return Result(LoadCheck::Verdict::NoCheck, "its checker " + checker + " cannot be run (" +
                                                        std::generic_category().message(errno) + ")");
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return Result(LoadCheck::Verdict::NoCheck, "its checker cannot be started (" +
                                                        std::generic_category().message(errno) + ")");
    pid_t child = -1;
    const int spawnError = Spawn(checker, library, entryPoints, pipe[1], &child);
    ::close(pipe[1]);
    if (spawnError != 0) {
        ::close(pipe[0]);
        return Result(LoadCheck::Verdict::NoCheck, "its checker " + checker + " cannot be started (" +
                                                        std::generic_category().message(spawnError) + ")");
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    std::string output;
    // The pipe closes when the child ends, or stays open in a grandchild it
    // started: the wait decides.
    ReadUntilClosed(pipe[0], deadline, &output);
    ::close(pipe[0]);
    int status = 0;
    if (!WaitUntil(child, deadline, &status)) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return Result(LoadCheck::Verdict::Damaged, "it did not finish loading");
    }
    return Judge(status, output);
}
