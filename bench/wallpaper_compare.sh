#!/usr/bin/env bash
# Measures the desktop wallpaper against its goals on one monitor at 1080x2340 (Xvfb with openbox),
# one rasteriser thread, at the stored default settings:
#   - covered by a fullscreen window: no context switches at all over five seconds;
#   - SIGTERM while drawing: ended, with the last frame on the root, within 100 ms;
#   - the present: GLX against EGL on the same X display (bench/X11PresentBench.cpp), each a clear
#     and a swap, with the X server's share; the wallpaper draws with GLX, the cheaper;
#   - drawing: CPU per frame beside the headless frame of the same scene in the same run; the
#     wallpaper's events, present and pacing add at most 0.6 ms. The X server's own CPU per second
#     (the present's other half, in another process) is shown beside it;
#   - on battery (a mock UPower on a private bus) with BatteryFps at 20 fps: CPU per second at
#     most a third of the same wallpaper's at 60 fps on mains power; beside it the scene's own
#     20 fps on mains, which the cap should cost no more than.
# Reports only: it never fails a build. Without Xvfb, openbox, wmctrl or xterm the figures are
# skipped with one line (scripts/install-deps installs them); without dbus-daemon or
# python3-dbusmock, the battery's alone.
# usage: bench/wallpaper_compare.sh [BUILD_DIR]   (default: build-bench, as `make bench` uses)
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
bench_setup wallpaper_compare "${1:-}"
need_built "$stardrift"
need_tools skipped Xvfb openbox wmctrl xterm xdotool
make_work
export XDG_RUNTIME_DIR="$work"
size=1080x2340
seconds=6

# A virtual X server of the phone's size on a display it picks itself, with a window manager.
start_xvfb "${size}x24"
openbox --sm-disable >/dev/null 2>&1 &
started+=($!)
sleep 1

if [ -x "$build/bench/x11_present" ]; then
    echo "present, a clear and a swap ($size, one rasteriser thread):"
    X_SERVER_PID="$xvfb" "$build/bench/x11_present" --benchmark_format=console 2>/dev/null |
        awk '/^BM_/ { sub(/\/min_time:[0-9.]*/, "", $1); sub(/server_ms=/, "", $7);
                      printf "  %-16s this process %s %s per frame, the X server %.3f ms\n", $1, $4, $5, $7 }'
fi

echo "drawing ($size, one rasteriser thread, $seconds s, the stored default settings):"
printf 'at %s quit\n' "$seconds" >"$work/quit.txt"
"$stardrift" wallpaper --stats --prefs "$work/wall.db" >"$work/wall-stats.txt" 2>"$work/wall-log.txt" &
wall=$!
started+=("$wall")
if ! wait_for "$work/wall-log.txt" "wallpaper: drawing on"; then
    echo "wallpaper_compare: the wallpaper did not start drawing: $(tail -n 3 "$work/wall-log.txt")"
    exit 0
fi
s0=$(ticks "$xvfb")
sleep "$seconds"
s1=$(ticks "$xvfb")
t0=$(date +%s%N)
kill -TERM "$wall"
wait "$wall" 2>/dev/null
t1=$(date +%s%N)
alone="$("$stardrift" headless --size "$size" --script "$work/quit.txt" --stats --prefs "$work/alone.db" 2>/dev/null)"
wc=$(field cpu_ms <"$work/wall-stats.txt")
wd=$(sed -n 's/.*\bdrawn=\([0-9]*\).*/\1/p' <"$work/wall-stats.txt")
hc=$(echo "$alone" | field cpu_ms)
d=$(minus "$wc" "$hc")
server=$(awk -v a="$s0" -v b="$s1" -v t="$seconds" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { if (a != "" && b != "") printf "%.1f", (b - a) / hz * 1000 / t; else print "-" }')
printf '  %-44s cpu_ms=%s\n' "wallpaper (events, draw, present)" "$wc" "headless (draw)" "$hc"
echo "  the wallpaper adds: $d ms per frame over $wd frames (goal at most 0.6 ms: $(verdict "$d" 0.6));" \
    "the X server spends $server ms of CPU per second taking them"
ended=$(((t1 - t0) / 1000000))
echo "  SIGTERM to exit, the last frame left on the root: $ended ms (goal at most 100: $(verdict "$ended" 100))"

# Covered: a fullscreen window over it; the wallpaper's threads' switches over five seconds.
"$stardrift" wallpaper --prefs "$work/cover.db" >/dev/null 2>"$work/cover-log.txt" &
app=$!
started+=("$app")
wait_for "$work/cover-log.txt" "wallpaper: drawing on" || { echo "wallpaper_compare: no wallpaper"; exit 0; }
xterm -geometry 40x10+0+0 >/dev/null 2>&1 &
cover=$!
started+=("$cover")
id="$(xdotool search --sync --onlyvisible --class xterm 2>/dev/null | head -n 1)"
[ -n "$id" ] || { echo "wallpaper_compare: the xterm did not appear; covered not measured"; exit 0; }
wmctrl -i -r "$id" -b add,fullscreen
if ! wait_for "$work/cover-log.txt" "wallpaper: paused (covered)"; then
    echo "wallpaper_compare: the fullscreen window did not pause the wallpaper"
    exit 0
fi
sleep 1
c0=$(switches "$app")
sleep 5
c1=$(switches "$app")
n=$((c1 - c0))
echo "covered by a fullscreen window: $n context switches over five seconds (goal 0: $(verdict "$n" 0))"
kill "$cover" "$app" 2>/dev/null # uncovered, and the screen is the next wallpaper's alone
wait "$cover" "$app" 2>/dev/null

# On battery: the same wallpaper on mains power (60 fps) and on battery (BatteryFps 20 fps), each
# with a mock UPower saying so on a private bus of the script's own; CPU per second of each.
if [ ! -x /usr/bin/dbus-daemon ] || ! /usr/bin/python3 -c "import dbusmock" 2>/dev/null; then
    echo "on battery: skipped, missing dbus-daemon or python3-dbusmock (scripts/install-deps test installs them)"
    exit 0
fi
/usr/bin/dbus-daemon --config-file="$repo/tests/support/private-bus.conf" --nofork --print-address=3 3>"$work/bus-address.txt" \
    2>"$work/bus-log.txt" &
started+=($!)
wait_for "$work/bus-address.txt" "unix:" || { echo "on battery: the private bus did not start"; exit 0; }
bus="$(head -n 1 "$work/bus-address.txt")"
power_owned() {
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.UPower 2>/dev/null | grep -q "boolean true"
}
cpu_ns() { # PID: nanoseconds its threads have run so far (finer than the clock ticks)
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }'
}
measure_power() { # ON_BATTERY DB: the wallpaper's CPU ms per second into cpu, its status into said
    cpu="-" said="-"
    DBUS_SYSTEM_BUS_ADDRESS="$bus" /usr/bin/python3 -m dbusmock --system --template upower \
        --parameters "{\"OnBattery\": $1}" >/dev/null 2>&1 &
    local mock=$!
    started+=("$mock")
    for _ in $(seq 200); do power_owned && break; sleep 0.1; done
    DBUS_SYSTEM_BUS_ADDRESS="$bus" "$stardrift" wallpaper --prefs "$2" >/dev/null 2>"$work/power-log.txt" &
    local wp=$!
    started+=("$wp")
    if wait_for "$work/power-log.txt" "wallpaper: drawing on"; then
        sleep 1 # past the start's zoom and first status
        local a b t0 t1
        a=$(cpu_ns "$wp") t0=$(date +%s%N)
        sleep "$powerSeconds"
        b=$(cpu_ns "$wp") t1=$(date +%s%N)
        said="$("$stardrift" status 2>&1 | head -n 1)"
        cpu=$(awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" \
            'BEGIN { if (a != "" && b != "") printf "%.1f", (b - a) / 1e6 / ((t1 - t0) / 1e9); else print "-" }')
    fi
    kill -TERM "$wp" "$mock" 2>/dev/null
    wait "$wp" "$mock" 2>/dev/null
}
powerSeconds=10
"$stardrift" settings set BatteryFps 7 --prefs "$work/battery.db" >/dev/null 2>&1 # 20 fps
measure_power false "$work/mains.db"
mains=$cpu mainsStatus=$said
# The scene's own 20 fps on mains power: what a frame costs at that rate without the cap.
"$stardrift" settings set Fps 7 --prefs "$work/own20.db" >/dev/null 2>&1
measure_power false "$work/own20.db"
own20=$cpu own20Status=$said
measure_power true "$work/battery.db"
battery=$cpu batteryStatus=$said
third=$(awk -v m="$mains" 'BEGIN { if (m == "-" || m == "") print "-"; else printf "%.1f", m / 3 }')
echo "on battery ($size, one rasteriser thread, $powerSeconds s each):"
echo "  mains power, 60 fps:        $mains ms CPU per second ($mainsStatus)"
echo "  mains power, Fps at 20:     $own20 ms CPU per second ($own20Status)"
echo "  on battery, BatteryFps 20:  $battery ms CPU per second ($batteryStatus)"
echo "  on battery: at most a third of the 60 fps figure, $third ms (goal: $(verdict "$battery" "$third"))"
