// Loading a plug-in file first in a short-lived process of its own: the
// system loader trusts what a library's insides say, and a damaged file can
// crash it, or hang it, inside dlopen or dlclose. Only a file that loads, binds
// and unloads cleanly there is loaded into the program. POSIX, no Qt.
#pragma once

#include <chrono>
#include <string>

// The executable that does the trial load, installed beside the program.
inline constexpr const char* kLoadCheckerName = "orvel-loadcheck";

// The checker's last line when the library loaded, bound and unloaded, with
// exit status 0: a library's own code may end the process early with 0 too.
inline constexpr const char* kLoadCheckDone = "loaded, bound and unloaded";

// The checker's exit codes besides 0.
inline constexpr int kLoadCheckUsage = 2;
inline constexpr int kLoadCheckNotLoaded = 3;  // dlopen refused it
inline constexpr int kLoadCheckNotBound = 4;   // an entry point is missing
inline constexpr int kLoadCheckNotUnloaded = 5;

struct LoadCheck {
    enum class Verdict {
        Loads,      // the program may load it itself
        NotLoaded,  // the loader refused it cleanly; reason = the loader's text
        NotBound,   // an entry point is missing; reason = the loader's text
        Damaged,    // it crashed, stopped or hung the loader; reason in plain words
        NoCheck,    // the checker could not be started; reason says why
    };
    Verdict verdict = Verdict::NoCheck;
    std::string reason;
};

// The checker beside the running executable.
std::string DefaultLoadChecker();

// Runs `checker` on `library`, binding the first `entryPoints` entry points,
// and waits at most `timeout` for it; a checker still running then is killed.
// The child is always reaped and no descriptor of it outlives the call.
LoadCheck CheckLoadInChildProcess(const std::string& checker, const std::string& library, int entryPoints,
                                  std::chrono::milliseconds timeout);
