#include "devices/load_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// "Segmentation fault (SIGSEGV)".
std::string SignalName(int signal) {
    const char* description = ::sigdescr_np(signal);
    std::string name = description ? description : "signal " + std::to_string(signal);
    if (const char* abbreviation = ::sigabbrev_np(signal)) name += std::string(" (SIG") + abbreviation + ")";
    return name;
}

LoadCheck Result(LoadCheck::Verdict verdict, std::string reason) { return {verdict, std::move(reason)}; }

std::string SystemText(int error) { return std::generic_category().message(error); }

// What the checker reported: the last step it began, the signal that was
// ending it, and its verdict when it gave one.
struct Report {
    std::string step;
    int crash = 0;
    std::optional<LoadCheck> verdict;
};

// Takes one record; true when it was a verdict.
bool TakeRecord(std::string_view record, Report* report) {
    const auto after = [&](std::string_view head) -> std::optional<std::string> {
        if (record.substr(0, head.size()) != head) return std::nullopt;
        return std::string(record.substr(head.size()));
    };
    if (auto step = after("step ")) {
        report->step = *step;
    } else if (auto signal = after("crashed ")) {
        report->crash = std::atoi(signal->c_str());
    } else if (record == "done") {
        report->verdict = Result(LoadCheck::Verdict::Loads, {});
    } else if (auto text = after("refused ")) {
        report->verdict = Result(LoadCheck::Verdict::NotLoaded, *text);
    } else if (auto text = after("unbound ")) {
        report->verdict = Result(LoadCheck::Verdict::NotBound, *text);
    } else if (auto text = after("unreleased ")) {
        report->verdict = Result(LoadCheck::Verdict::Damaged, "it could not be unloaded: " + *text);
    }
    return report->verdict.has_value();
}

// True once the child has ended, without reaping it: its process group keeps
// its number until then. A child the system reaped itself (SIGCHLD ignored)
// has ended too.
bool Ended(pid_t child) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == child;
    return errno != EINTR;
}

bool WaitForEnd(pid_t child, Clock::time_point deadline) {
    while (!Ended(child)) {
        if (Clock::now() >= deadline) return false;
        ::usleep(1000);
    }
    return true;
}

// Reads records until a verdict, the checker's end or the deadline. The
// report's descriptor may stay open after the checker ends, in a process the
// plug-in started, so the checker's end is looked at as well.
void ReadReport(int fd, pid_t child, Clock::time_point deadline, Report* report) {
    constexpr milliseconds kEndLook{20};
    std::string pending;
    char buffer[4096];
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        pollfd ready{fd, POLLIN, 0};
        // Once the checker has ended, what it wrote is all in the pipe.
        const int polled = ::poll(&ready, 1, ended ? 0 : static_cast<int>(std::min(left, kEndLook).count()));
        if (polled < 0 && errno != EINTR) return;
        if (polled == 0) {
            if (ended) return;
            ended = Ended(child);
            continue;
        }
        if (polled < 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1)
            if (TakeRecord(std::string_view(pending).substr(start, newline - start), report)) return;
        pending.erase(0, start);
        // The checker's records are short; anything else is not its.
        if (pending.size() > sizeof buffer) pending.clear();
    }
}

// Ends the checker's process group, whatever the plug-in started in it, and
// reaps the checker. False when its exit status was lost to someone else.
bool EndAndReap(pid_t child, int* status) {
    ::kill(-child, SIGKILL);
    // Also when the plug-in took it out of its group; a child still there
    // cannot have given its number away.
    if (!Ended(child)) ::kill(child, SIGKILL);
    for (;;) {
        if (::waitpid(child, status, 0) == child) return true;
        if (errno != EINTR) return false;
    }
}

// Starts the checker with stdin on /dev/null, stdout and stderr this
// process's own, `report` as its report descriptor and nothing else of this
// process open, in a process group of its own and with no signal blocked.
// Ignored signals stay ignored, as in the program: a write beyond a
// file-size limit fails there as here.
int Spawn(const std::string& checker, const std::string& library, int entryPoints, int report, pid_t* child) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int error = ::posix_spawn_file_actions_init(&actions)) return error;
    if (int error = ::posix_spawnattr_init(&attributes)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!error) error = ::posix_spawn_file_actions_adddup2(&actions, report, kLoadCheckReportFd);
    if (!error) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, kLoadCheckReportFd + 1);
    sigset_t none;
    sigemptyset(&none);
    if (!error) error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (!error) error = ::posix_spawnattr_setpgroup(&attributes, 0);
    if (!error) error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    std::string count = std::to_string(entryPoints);
    char* arguments[] = {const_cast<char*>(checker.c_str()), const_cast<char*>(library.c_str()), count.data(),
                         nullptr};
    if (!error) error = ::posix_spawn(child, checker.c_str(), &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// A checker that ended without a verdict, told by the step it had begun.
LoadCheck JudgeEnd(const std::string& step, int crash, bool statusKnown, int status) {
    if (step.empty()) {
        if (statusKnown && WIFEXITED(status) && WEXITSTATUS(status) == kLoadCheckUsage)
            return Result(LoadCheck::Verdict::NoCheck, "its checker refused its arguments");
        return Result(LoadCheck::Verdict::NoCheck, "its checker ended before it began");
    }
    if (statusKnown && WIFSIGNALED(status))
        return Result(LoadCheck::Verdict::Damaged, step + " it crashed: " + SignalName(WTERMSIG(status)));
    if (crash > 0) return Result(LoadCheck::Verdict::Damaged, step + " it crashed: " + SignalName(crash));
    if (statusKnown && WIFEXITED(status))
        return Result(LoadCheck::Verdict::Damaged,
                      step + " it ended the process with exit status " + std::to_string(WEXITSTATUS(status)));
    return Result(LoadCheck::Verdict::Damaged, "it did not finish " + step);
}
}  // namespace

std::string DefaultLoadChecker() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(kLoadCheckerName) : exe.parent_path() / kLoadCheckerName).string();
}

LoadCheck CheckLoadInChildProcess(const std::string& checker, const std::string& library, int entryPoints,
                                  std::chrono::milliseconds timeout) {
    if (::access(checker.c_str(), X_OK) != 0)
        return Result(LoadCheck::Verdict::NoCheck,
                      "its checker " + checker + " cannot be run (" + SystemText(errno) + ")");
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return Result(LoadCheck::Verdict::NoCheck, "its checker cannot be started (" + SystemText(errno) + ")");
    // Above the report's number in the child, so that placing it there is a
    // real copy, which the child keeps across exec.
    const int report = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, kLoadCheckReportFd + 1);
    const int dupError = errno;
    ::close(pipe[1]);
    if (report < 0) {
        ::close(pipe[0]);
        return Result(LoadCheck::Verdict::NoCheck, "its checker cannot be started (" + SystemText(dupError) + ")");
    }
    pid_t child = -1;
    const int spawnError = Spawn(checker, library, entryPoints, report, &child);
    ::close(report);
    if (spawnError != 0) {
        ::close(pipe[0]);
        return Result(LoadCheck::Verdict::NoCheck,
                      "its checker " + checker + " cannot be started (" + SystemText(spawnError) + ")");
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    Report reported;
    ReadReport(pipe[0], child, deadline, &reported);
    ::close(pipe[0]);
    // With its verdict given, the checker only exits, and its status is not
    // needed: it is ended with the group at once.
    const bool ended = reported.verdict.has_value() || WaitForEnd(child, deadline);
    int status = 0;
    const bool statusKnown = EndAndReap(child, &status);
    if (reported.verdict) return *reported.verdict;
    if (!ended)
        return Result(LoadCheck::Verdict::Damaged,
                      "it did not finish " + (reported.step.empty() ? std::string("loading") : reported.step));
    return JudgeEnd(reported.step, reported.crash, statusKnown, status);
}
