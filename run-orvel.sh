#!/usr/bin/env bash
# Builds Orvel with its plug-ins in Devices/ beside the executable, and starts
# it, on the memory image named on the command line if there is one.
set -euo pipefail
# The program starts where the script was started, so a file name means what
# it means there; only the build runs in the source folder.
here="$(cd "$(dirname "$0")" && pwd)"
(
    cd "$here"
    . ./tools/setup-debian.sh
    cmake -S . -B build/release -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release >/dev/null
    # Only what the program needs; ./run-tests.sh builds the tests and benchmarks.
    ninja -C build/release orvel orvel-loadcheck vartine nabrolet
)
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Orvel is a desktop program and there is no display here. Start it from a"
    echo "desktop session, or under a virtual display (installed by this script):"
    echo "    xvfb-run -a $here/build/release/bin/orvel [memory-image]"
    exit 1
fi
exec "$here/build/release/bin/orvel" "$@"
