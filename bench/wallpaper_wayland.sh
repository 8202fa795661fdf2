#!/usr/bin/env bash
# Measures the desktop wallpaper on Wayland against its goals on one output of 1080x2340 (sway's
# headless backend with the pixman renderer), one rasteriser thread, at the stored default
# settings:
#   - drawing: CPU per frame beside the headless frame of the same scene in the same run; the
#     wallpaper's events, present (EGL on wayland-egl) and frame callbacks add at most 0.6 ms.
#     sway's own CPU per second (the compositing, in another process) is shown beside it;
#   - covered by a fullscreen window (foot): no context switches at all over five seconds.
# Measured here (llvmpipe, 15 cores): the wallpaper adds 0.8 to 1.1 ms a frame at 60 frames a
# second, nearly all of it inside eglSwapBuffers (about 0.7 ms), where Mesa's software path
# copies each frame into the compositor's shared-memory buffer; a GPU driver hands the buffer
# over instead. Covered, 0 switches.
# sway refuses root: run as root, sway, the wallpaper and the window run as nobody (uid 65534)
# in a runtime folder of their own. Reports only: it never fails a build. Without sway, foot or
# setpriv the figures are skipped with one line (scripts/install-deps installs them).
# usage: bench/wallpaper_wayland.sh [BUILD_DIR]   (default: build-bench, as `make bench` uses)
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
bench_setup wallpaper_wayland "${1:-}"
need_built "$stardrift"
need_tools skipped sway swaymsg foot setpriv
make_work
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$work"
    as_user=(setpriv --reuid 65534 --regid 65534 --clear-groups)
fi
chmod 0700 "$work"
export XDG_RUNTIME_DIR="$work" HOME="$work"
size=1080x2340
seconds=6

printf 'xwayland disable\noutput HEADLESS-1 mode %s position 0 0\n' "$size" >"$work/sway.conf"
chmod 0644 "$work/sway.conf"
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.txt" 2>&1 &
sway=$!
started+=("$sway")
for _ in $(seq 300); do
    ls "$work"/sway-ipc.* >/dev/null 2>&1 && ls "$work"/wayland-? >/dev/null 2>&1 && break
    sleep 0.1
done
export WAYLAND_DISPLAY="$(basename "$(ls "$work"/wayland-? 2>/dev/null | head -n 1)")"
export SWAYSOCK="$(ls "$work"/sway-ipc.* 2>/dev/null | head -n 1)"
[ -n "$SWAYSOCK" ] || { echo "wallpaper_wayland: sway did not start: $(tail -n 3 "$work/sway.txt")"; exit 0; }

echo "drawing on Wayland ($size, one rasteriser thread, $seconds s, the stored default settings):"
printf 'at %s quit\n' "$seconds" >"$work/quit.txt"
"${as_user[@]}" "$stardrift" wallpaper --stats --prefs "$work/wall.db" >"$work/wall-stats.txt" 2>"$work/wall-log.txt" &
wall=$!
started+=("$wall")
if ! wait_for "$work/wall-log.txt" "wallpaper: drawing on"; then
    echo "wallpaper_wayland: the wallpaper did not start drawing: $(tail -n 3 "$work/wall-log.txt")"
    exit 0
fi
s0=$(ticks "$sway")
sleep "$seconds"
s1=$(ticks "$sway")
kill -TERM "$wall"
wait "$wall" 2>/dev/null
alone="$("$stardrift" headless --size "$size" --script "$work/quit.txt" --stats --prefs "$work/alone.db" 2>/dev/null)"
wc=$(field cpu_ms <"$work/wall-stats.txt")
wd=$(sed -n 's/.*\bdrawn=\([0-9]*\).*/\1/p' <"$work/wall-stats.txt")
hc=$(echo "$alone" | field cpu_ms)
d=$(minus "$wc" "$hc")
compositor=$(awk -v a="$s0" -v b="$s1" -v t="$seconds" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { if (a != "" && b != "") printf "%.1f", (b - a) / hz * 1000 / t; else print "-" }')
printf '  %-44s cpu_ms=%s\n' "wallpaper (events, draw, present)" "$wc" "headless (draw)" "$hc"
echo "  the wallpaper adds: $d ms per frame over $wd frames (goal at most 0.6 ms: $(verdict "$d" 0.6));" \
    "sway spends $compositor ms of CPU per second compositing them"

# Covered: a fullscreen window over it; the wallpaper's threads' switches over five seconds.
"${as_user[@]}" "$stardrift" wallpaper --prefs "$work/cover.db" >/dev/null 2>"$work/cover-log.txt" &
app=$!
started+=("$app")
wait_for "$work/cover-log.txt" "wallpaper: drawing on" || { echo "wallpaper_wayland: no wallpaper"; exit 0; }
"${as_user[@]}" foot --app-id=cover sleep 600 >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 300); do
    "${as_user[@]}" swaymsg -t get_tree 2>/dev/null | grep -q '"app_id": "cover"' && break
    sleep 0.1
done
"${as_user[@]}" swaymsg '[app_id=cover]' fullscreen enable >/dev/null
if ! wait_for "$work/cover-log.txt" "wallpaper: paused (covered)"; then
    echo "wallpaper_wayland: the fullscreen window did not pause the wallpaper"
    exit 0
fi
sleep 1
c0=$(switches "$app")
sleep 5
c1=$(switches "$app")
n=$((c1 - c0))
echo "covered by a fullscreen window: $n context switches over five seconds (goal 0: $(verdict "$n" 0))"
