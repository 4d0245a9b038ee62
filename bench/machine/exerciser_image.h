// The CPU exerciser's bytes for the benchmarks that run it, or a skip with the
// path looked at when the file is absent.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/device_tables.h"
#include "tests/machine/cpm_harness.h"

// Empty (and the benchmark skipped) when the file cannot be read. The device
// tables are reset, so no line or port is left over from another benchmark.
inline std::vector<uint8_t> ExerciserImageOrSkip(benchmark::State& state) {
    ResetDeviceTables();
    const std::string path = cpm::TestDataPath("8080EXM.COM");
    std::vector<uint8_t> image = cpm::ReadProgram(path);
    if (image.empty()) state.SkipWithError(("CPU exerciser not found: " + path).c_str());
    return image;
}
