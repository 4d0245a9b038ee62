#!/usr/bin/env bash
# Builds Orvel with its plug-ins in Devices/ beside the executable, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. ./tools/setup-debian.sh
cmake -S . -B build/release -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release
exec build/release/bin/orvel "$@"
