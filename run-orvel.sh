#!/usr/bin/env bash
# Builds Orvel with its plug-ins in Devices/ beside the executable, and starts
# it, on the memory image named on the command line if there is one.
set -euo pipefail
# Names of existing files are taken from where the script was started.
args=()
for arg in "$@"; do
    if [ -e "$arg" ]; then args+=("$(realpath -- "$arg")"); else args+=("$arg"); fi
done
cd "$(dirname "$0")"
. ./tools/setup-debian.sh
cmake -S . -B build/release -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Orvel is a desktop program and there is no display here. Start it from a"
    echo "desktop session, or under a virtual display (installed by this script):"
    echo "    xvfb-run -a $PWD/build/release/bin/orvel [memory-image]"
    exit 1
fi
exec build/release/bin/orvel "${args[@]}"
