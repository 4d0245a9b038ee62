#!/usr/bin/env bash
# Builds Orvel with its plug-ins in Devices/ beside the executable, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. ./tools/setup-debian.sh
cmake -S . -B build/release -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release
if [ ! -x build/release/bin/orvel ]; then
    echo "Built the machine, the device host and the plug-ins (build/release/bin/Devices);"
    echo "the orvel program's main window is not part of this build yet."
    exit 0
fi
exec build/release/bin/orvel "$@"
