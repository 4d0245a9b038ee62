// What checking a plug-in file adds to its load: the ELF check, and the trial
// load in a process of its own (which loads the plug-in's Qt libraries there
// afresh each time), beside the load into this process that follows them,
// with Qt already loaded here as it is in the program. Real time: the trial's
// work is another process's.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <string>

#include "devices/elf_check.h"
#include "devices/load_check.h"
#include "devices/plugin_interface.h"

namespace {
using namespace std::chrono_literals;

std::string Plugin(const benchmark::State& state) {
    return std::string(ORVEL_DEVICES_DIR) + (state.range(0) == 0 ? "/Vartine.d85" : "/Nabrolet.d85");
}

void BM_ElfCheck(benchmark::State& state) {
    const std::string path = Plugin(state);
    std::string reason;
    for (auto _ : state)
        if (!CheckElfLibrary(path, &reason)) return state.SkipWithError(reason.c_str());
}
BENCHMARK(BM_ElfCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrialLoadInChildProcess(benchmark::State& state) {
    const std::string path = Plugin(state);
    const std::string checker = DefaultLoadChecker();
    for (auto _ : state) {
        const LoadCheck check = CheckLoadInChildProcess(checker, path, kOrvelEntryPointCount, 60s);
        if (check.verdict != LoadCheck::Verdict::Loads) return state.SkipWithError(check.reason.c_str());
    }
}
BENCHMARK(BM_TrialLoadInChildProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The load the checks come before: dlopen, the entry points, dlclose.
void BM_LoadInThisProcess(benchmark::State& state) {
    const std::string path = Plugin(state);
    // Qt stays loaded between the iterations, as in the program.
    void* qt = dlopen("libQt6Widgets.so.6", RTLD_NOW | RTLD_GLOBAL);
    constexpr const char* kNames[] = ORVEL_ENTRY_POINT_NAMES;
    for (auto _ : state) {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return state.SkipWithError(dlerror());
        for (const char* name : kNames) benchmark::DoNotOptimize(dlsym(library, name));
        dlclose(library);
    }
    if (qt) dlclose(qt);
}
BENCHMARK(BM_LoadInThisProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
