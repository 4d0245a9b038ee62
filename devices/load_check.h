// Loading a plug-in file first in a short-lived process of its own: the
// system loader trusts what a library's insides say, and a damaged file can
// crash it, or hang it, inside dlopen or dlclose, or leave a relocation that
// fails only when the plug-in's code first runs. Only a file that loads,
// binds, starts and unloads cleanly there is loaded into the program. POSIX,
// no Qt.
#pragma once

#include <chrono>
#include <string>

// The executable that does the trial load, installed beside the program.
inline constexpr const char* kLoadCheckerName = "orvel-loadcheck";

// The checker reports on this descriptor of its own, never on stdout or
// stderr, which the plug-in shares with it. One line a record, each written
// with one write(2):
//   "step <step>"    before each step: loading, binding, starting, unloading,
//                    a gerund the host puts in its messages;
//   "refused <text>" the loader refused the file (its dlerror text);
//   "unbound <text>" an entry point is missing (the loader's text);
//   "unreleased <text>" the loader could not unload it;
//   "done"           all steps passed;
//   "crashed <n>"    signal n is ending it (two digits).
inline constexpr int kLoadCheckReportFd = 3;

// The checker's exit status when its arguments or report descriptor are wrong.
inline constexpr int kLoadCheckUsage = 2;

struct LoadCheck {
    enum class Verdict {
        Loads,      // the program may load it itself
        NotLoaded,  // the loader refused it cleanly; reason = the loader's text
        NotBound,   // an entry point is missing; reason = the loader's text
        Damaged,    // it crashed, ended or hung the checker; reason names the step
        NoCheck,    // the checker could not be started; reason says why
    };
    Verdict verdict = Verdict::NoCheck;
    std::string reason;
};

// The checker beside the running executable.
std::string DefaultLoadChecker();

// Runs `checker` on `library`, binding the first `entryPoints` entry points
// (all of them: also starting it as the host does), and waits at most
// `timeout` for its report. The checker runs in a process group of its own,
// which is killed when the time is up and once the report is in, so a helper
// process the plug-in started is neither waited for nor left behind. The
// plug-in's stdout and stderr are this process's own. The checker is always
// reaped and no descriptor of it outlives the call.
LoadCheck CheckLoadInChildProcess(const std::string& checker, const std::string& library, int entryPoints,
                                  std::chrono::milliseconds timeout);
