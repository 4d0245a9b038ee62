// orvel-loadcheck <library> <entry point count>: loads a plug-in file as the
// program would, binds its first entry points, starts it as the host does
// when all of them are bound, unloads it and reports "done". Any crash,
// loader abort or hang happens here rather than in the program, which reads
// the steps reached from descriptor kLoadCheckReportFd and the way this
// process ended. The plug-in's own output goes to stdout and stderr, which are
// the program's.
#include <QApplication>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "devices/load_check.h"
#include "devices/plugin_interface.h"

namespace {
// One record, in one write: the host never sees half of one. Loader texts are
// a line; a long one is cut well inside a pipe's atomic size.
void Report(std::string record) {
    for (char& c : record)
        if (c == '\n' || c == '\r') c = ' ';
    if (record.size() > 2000) record.resize(2000);
    record += '\n';
    const char* at = record.data();
    std::size_t left = record.size();
    while (left > 0) {
        const ssize_t wrote = ::write(kLoadCheckReportFd, at, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        at += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
}

void Step(std::string_view step) { Report("step " + std::string(step)); }

// Ends at once: nothing of the plug-in runs again after its verdict, nor
// anything of Qt after a refusal.
[[noreturn]] void Verdict(const std::string& record) {
    Report(record);
    std::_Exit(0);
}

std::string LoaderText(const char* fallback) {
    const char* text = dlerror();
    return text ? text : fallback;
}

constexpr const char* kNames[] = ORVEL_ENTRY_POINT_NAMES;
constexpr int kCount = kOrvelEntryPointCount;
constexpr int IndexOf(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

// A crash is reported before the process ends by it: the program may not
// get the exit status (SIGCHLD ignored there reaps the checker unseen).
// Async-signal-safe: the record is built in place and written once.
void ReportCrash(int signal) {
    char record[] = "crashed 00\n";
    record[8] = static_cast<char>('0' + signal / 10 % 10);
    record[9] = static_cast<char>('0' + signal % 10);
    [[maybe_unused]] const ssize_t wrote = ::write(kLoadCheckReportFd, record, sizeof record - 1);
    ::raise(signal);  // the default action again, by SA_RESETHAND
}

void ReportCrashes() {
    static char alternateStack[64 * 1024];  // a stack overflow still reports
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = ReportCrash;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS})
        ::sigaction(signal, &action, nullptr);
}

// The interrupt block the plug-in is given, valid until the process ends.
int g_interruptLines[kInterruptWordCount];
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return kLoadCheckUsage;
    // In a process group of its own, a Ctrl+C meant for the program does not
    // reach it: it ends with the thread that started it instead.
    const pid_t parent = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) return kLoadCheckUsage;
    // The report descriptor is not passed on to what the plug-in may run.
    const int flags = ::fcntl(kLoadCheckReportFd, F_GETFD);
    if (flags < 0 || ::fcntl(kLoadCheckReportFd, F_SETFD, flags | FD_CLOEXEC) < 0) return kLoadCheckUsage;
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || count < 1 || count > kCount) return kLoadCheckUsage;
    // As in the program: a plug-in's write beyond a file-size limit fails
    // rather than ending the process (its load goes on without its file).
    ::signal(SIGXFSZ, SIG_IGN);
    // In a process group of its own, it still writes to the program's
    // terminal when that stops background writers.
    ::signal(SIGTTOU, SIG_IGN);
    ReportCrashes();
    // A plug-in builds its window at load when there is a GUI, as in the
    // program; here on no screen, and without Qt's own remarks.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int qtArgc = 1;
    auto application = std::make_unique<QApplication>(qtArgc, argv);

    Step("loading");
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) Verdict("refused " + LoaderText("the library could not be loaded"));

    Step("binding");
    void* entry[kCount] = {};
    for (long i = 0; i < count; ++i) {
        dlerror();
        entry[i] = dlsym(library, kNames[i]);
        if (!entry[i]) Verdict("unbound " + LoaderText((std::string("missing ") + kNames[i]).c_str()));
    }

    // The calls the host makes when it loads a device: damage can break a
    // relocation that is first used here.
    Step("starting");
    if (count == kCount) {
        reinterpret_cast<GShowWindowProc>(entry[IndexOf("gShowWindow")])();
        reinterpret_cast<GInitializeIRQProc>(entry[IndexOf("gInitializeIRQ")])(g_interruptLines);
        reinterpret_cast<GHideWindowProc>(entry[IndexOf("gHideWindow")])();
    }

    // Unloading runs the library's teardown, which damage can crash as well;
    // so can what the library left behind in Qt, at the program's exit.
    Step("unloading");
    if (dlclose(library) != 0) Verdict("unreleased " + LoaderText("the library could not be released"));
    application.reset();
    // What the library printed and did not flush goes out, as at the
    // program's exit.
    std::fflush(nullptr);
    Verdict("done");
}
