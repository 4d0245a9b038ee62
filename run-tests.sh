#!/usr/bin/env bash
# Builds Orvel and runs every test: installs what is missing (Debian 12), then
#   1. the Qt-free core under AddressSanitizer + UndefinedBehaviorSanitizer,
#   2. the run-worker and device-host tests under ThreadSanitizer,
#   3. the optimised build with the whole suite, CPU exerciser included.
set -euo pipefail
cd "$(dirname "$0")"
. ./tools/setup-debian.sh

jobs=$(nproc)
configure() {  # build-dir, extra cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
}

echo "== core under AddressSanitizer + UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_GUI=OFF -DORVEL_BENCH=OFF \
    -DORVEL_SANITIZE=address,undefined
ninja -C build/asan
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" -LE slow)

configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BENCH=OFF -DORVEL_SANITIZE=thread
if (cd build/tsan && ctest -N -L tsan | grep -q 'Total Tests: [1-9]'); then
    echo "== run worker and device host under ThreadSanitizer"
    ninja -C build/tsan
    (cd build/tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --output-on-failure -j"$jobs" -L tsan)
fi

echo "== optimised build, every test"
configure build/release -DCMAKE_BUILD_TYPE=Release
ninja -C build/release
cd build/release && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs"
