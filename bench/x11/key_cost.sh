#!/usr/bin/env bash
# Whole-program CPU time per Down key through a real X server: the built
# program with a machine window open and its CPU view holding the keyboard,
# against a plain QListWidget of 4096 rows, side by side.
#
#   bench/x11/key_cost.sh [build-dir] [keys per round] [pairs]
#
# ORVEL=path times another build of the program against the same list.
# Both programs run at once on one Xvfb; each round focuses one of them and
# sends it the keys with XTest (xdotool), so the X server sees what a typed key
# makes. The cost of a round is the program's utime+stime (/proc/<pid>/stat)
# after the keys minus before, over the keys; idle work in that time (timers)
# counts, as it would for a user. Rounds alternate between the programs and
# the report is the median of the pairs.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build/release}" && pwd)"
keys=${2:-2000}
pairs=${3:-7}
orvel="${ORVEL:-$build/bin/orvel}"
list="$build/bin/bench_list_widget_keys"
image="$here/examples/rst55_counter.bin"
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "needs $tool (Debian: xvfb, xdotool)"; exit 2; }
done
[ -x "$orvel" ] && [ -x "$list" ] || { echo "build $orvel and $list first"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 90.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

# Settings of their own, so no earlier session's layout changes the windows.
export HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
cp "$image" "$work/"
(cd "$work" && exec "$orvel" "$(basename "$image")") >/dev/null 2>&1 &
orvel_pid=$!
pids+=($orvel_pid)
"$list" >/dev/null 2>&1 &
list_pid=$!
pids+=($list_pid)

window_of() {  # pid, part of its main window's title
    xdotool search --sync --onlyvisible --pid "$1" --name "$2" | head -1
}
orvel_window=$(window_of $orvel_pid 'Emulator')
list_window=$(window_of $list_pid 'QListWidget')

cpu_ticks() {  # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)

round() {  # pid, window: CPU microseconds per key
    local pid=$1 window=$2
    xdotool windowfocus --sync "$window"
    # Start from the top each time, and let the program settle.
    xdotool key --delay 20 ctrl+Home
    sleep 0.5
    local before after
    before=$(cpu_ticks "$pid")
    xdotool key --delay 1 --repeat "$keys" Down
    sleep 0.5  # the last keys' repaints
    after=$(cpu_ticks "$pid")
    echo $(( (after - before) * 1000000 / hz / keys ))
}

# One untimed round each: first paints, caches, the code paged in.
round $orvel_pid "$orvel_window" >/dev/null
round $list_pid "$list_window" >/dev/null

orvel_costs=()
list_costs=()
ratios=()
for i in $(seq "$pairs"); do
    o=$(round $orvel_pid "$orvel_window")
    l=$(round $list_pid "$list_window")
    orvel_costs+=("$o")
    list_costs+=("$l")
    ratios+=("$(awk -v o="$o" -v l="$l" 'BEGIN { printf "%.2f", l ? o / l : 0 }')")
    echo "pair $i: orvel $o us/key, QListWidget $l us/key, ratio ${ratios[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median of $pairs pairs of $keys Down keys: orvel $(median "${orvel_costs[@]}") us/key," \
     "QListWidget $(median "${list_costs[@]}") us/key, ratio $(median "${ratios[@]}")"
