#!/usr/bin/env bash
# Measures the settings window against its goals, each beside the headless frame of the same
# scene at the same settings in the same run, on one rasteriser thread at 1080x2340:
#   - the settings panel open: CPU per frame at most 1.5 x the same interface mode without it;
#   - the window host, panel closed: its event poll and present add at most 0.6 ms per frame;
#   - minimised: no wake-ups after the first second;
#   - the overlay allocates nothing per frame once shown (the tests that guard it are named).
# Reports only: it never fails a build. Without Xvfb, openbox or xdotool the window's figures are
# skipped with one line (scripts/install-deps installs them).
# usage: bench/window_compare.sh [BUILD_DIR]   (default: build-bench, as `make bench` uses)
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
bench_setup window_compare "${1:-}"
need_built "$stardrift"
make_work
size=1080x2340
seconds=6

# Interface mode either way: opening the panel switches the scene into it, the raises alone do
# the same without the panel.
printf 'at 0 click openSettingsButton\nat %s quit\n' "$seconds" >"$work/open.txt"
printf 'at 0 raise interfaceQuality\nat 0 raise interfaceFps\nat %s quit\n' "$seconds" >"$work/mode.txt"
headless() { # SCRIPT PREFS [more options]
    local script=$1 prefs=$2
    shift 2
    "$stardrift" headless --size "$size" --script "$script" --stats --prefs "$prefs" "$@" 2>/dev/null
}

echo "settings panel open, interface mode ($size, one rasteriser thread, $seconds s):"
open="$(headless "$work/open.txt" "$work/open.db" --activity)"
mode="$(headless "$work/mode.txt" "$work/mode.db")"
gear="$(headless "$work/mode.txt" "$work/gear.db" --activity)"
oc=$(echo "$open" | field cpu_ms)
mc=$(echo "$mode" | field cpu_ms)
gc=$(echo "$gear" | field cpu_ms)
r=$(ratio "$oc" "$mc")
printf '  %-44s cpu_ms=%s\n' "panel open" "$oc" "no overlay (the same mode, wallpaper host)" "$mc" \
    "panel closed (the same mode, settings button)" "$gc"
echo "  ratio open / no overlay: $r (goal at most 1.5: $(verdict "$r" 1.5)); open / panel closed: $(ratio "$oc" "$gc")"

# The allocation goal is guarded by tests that count every heap allocation of repeated frames.
echo "overlay allocations per frame once shown: guarded by UiPainterTest.ARepeatedFrameAllocatesNothing"
echo "  (the walk and painting) and FrameLoopAllocation.AnAssembledAppAllocatesNothingAfterTheFirstFrames"
echo "  (the whole frame path); overlay_bench counts them in every frame it draws"

need_tools "window figures skipped" Xvfb openbox xdotool

# A virtual X server on a display it picks itself, ready once it has written the number.
start_xvfb 1440x3120x24

echo "window host, panel closed ($size, Xvfb, $seconds s):"
printf 'at %s quit\n' "$seconds" >"$work/closed.txt"
window="$("$stardrift" window --size "$size" --script "$work/closed.txt" --stats --prefs "$work/win.db" 2>/dev/null)"
alone="$(headless "$work/closed.txt" "$work/alone.db" --activity)"
wc=$(echo "$window" | field cpu_ms)
hc=$(echo "$alone" | field cpu_ms)
d=$(minus "$wc" "$hc")
printf '  %-44s cpu_ms=%s\n' "window (poll, draw, present)" "$wc" "headless (draw)" "$hc"
# The difference holds the window's whole frame beyond the headless one: the poll, the present,
# and drawing into the window's own buffer rather than an offscreen one.
echo "  the window adds: $d ms per frame (goal for poll and present at most 0.6 ms: $(verdict "$d" 0.6))"

# Minimised: the window's threads' context switches over five seconds, after one to settle.
openbox --sm-disable >/dev/null 2>&1 &
started+=($!)
"$stardrift" window --prefs "$work/min.db" >/dev/null 2>&1 &
app=$!
started+=("$app")
id="$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1)"
if [ -z "$id" ]; then
    echo "window_compare: the window did not appear; wake-ups not measured"
    exit 0
fi
per_second() { # SECONDS: the window's wake-ups per second over that long from now
    local s0 s1
    s0=$(switches "$app")
    sleep "$1"
    s1=$(switches "$app")
    awk -v a="$s0" -v b="$s1" -v t="$1" 'BEGIN { printf "%.1f", (b - a) / t }'
}
# Shown first, so a zero below is the minimised window's and not a count that never moves.
shown=$(per_second 2)
xdotool windowminimize --sync "$id" 2>/dev/null || wmctrl -i -r "$id" -b add,hidden 2>/dev/null
sleep 1
wakeups=$(per_second 5)
echo "minimised: $wakeups wake-ups per second over five seconds (goal 0: $(verdict "$wakeups" 0));" \
    "shown: $shown"
