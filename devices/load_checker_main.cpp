// orvel-loadcheck <library> <entry point count>: loads a plug-in file as the
// program would, binds its first entry points, unloads it and exits 0. Any
// crash, loader abort or hang happens here rather than in the program, which
// reads the outcome from the exit status and the last line written to stdout.
#include <QApplication>

#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/load_check.h"
#include "devices/plugin_interface.h"

namespace {
int Fail(int code, const char* fallback) {
    const char* text = dlerror();
    std::printf("%s\n", text ? text : fallback);
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kNames[] = ORVEL_ENTRY_POINT_NAMES;
    constexpr int kCount = kOrvelEntryPointCount;
    if (argc != 3) return kLoadCheckUsage;
    // As in the program: a plug-in's write beyond a file-size limit fails
    // rather than ending the process (its load goes on without its file).
    ::signal(SIGXFSZ, SIG_IGN);
    // A plug-in builds its window at load when there is a GUI, as in the
    // program; here on no screen, and without Qt's own remarks on stderr,
    // where the loader's complaints are looked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || count < 1 || count > kCount) return kLoadCheckUsage;

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return Fail(kLoadCheckNotLoaded, "the library could not be loaded");
    int result = 0;
    for (long i = 0; i < count && result == 0; ++i) {
        dlerror();
        if (!dlsym(library, kNames[i]))
            result = Fail(kLoadCheckNotBound, (std::string("missing ") + kNames[i]).c_str());
    }
    // Unloading runs the library's teardown, which damage can crash as well.
    if (dlclose(library) != 0 && result == 0)
        result = Fail(kLoadCheckNotUnloaded, "the library could not be released");
    if (result == 0) std::printf("%s\n", kLoadCheckDone);
    std::fflush(stdout);
    return result;
}
