#!/usr/bin/env bash
# Is stardrift cheaper than a looping video of itself? For every built-in star set at 1080x2340
# and 1920x1080: renders 10 s at 30 fps headless on one rasteriser thread at the default settings
# (our CPU per frame: the step and the draw, no PNG written), writes the same 300 frames as PNGs,
# encodes them with ffmpeg (H.264, -preset medium -crf 23 -pix_fmt yuv420p), times the decode of
# that video on one thread, and prints per set: our mean and p95 CPU per frame (the opening zoom
# included), the decode's CPU per frame and the ratios (goals: mean <= 0.5x, p95 <= 1x). It also
# prints how each set looks at three fixed moments (2 s, 5 s, 9 s): the stars one can see and the
# mean luminance, which a faster renderer must keep within 5 %. Reports only: never fails a build.
# usage: bench/video_compare.sh [BUILD_DIR]   (default: build-bench, as `make bench` uses)
#   KEEP_FRAMES=DIR keeps the three moments of each set as DIR/SET-SIZE-SECONDS.png
#   SETS="shell spiral" measures those sets only
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
bench_setup video_compare "${1:-}"
look="$build/bench/frame_look"
need_built "$stardrift" "$look"
command -v ffmpeg >/dev/null || { echo "video_compare: ffmpeg is not installed (scripts/install-deps bench)"; exit 0; }
make_work
fps=30
frames=300
start=2026-12-23T22:00:00Z
moments=(60 150 270) # frames at 2 s, 5 s and 9 s

# CPU seconds (user + system) of a command, its output dropped.
cpu_seconds() {
    local TIMEFORMAT='%U %S' t
    t="$({ time "$@" >/dev/null 2>&1; } 2>&1)"
    awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}

shots="$work/shots.txt"
for i in $(seq 0 $((frames - 1))); do
    awk -v i="$i" -v fps="$fps" 'BEGIN { printf "at %.6f shot f%03d.png\n", i / fps, i }'
done >"$shots"

printf '%-12s %-9s | %8s %8s | %9s | %6s %6s | %s\n' set size "ours ms" "p95 ms" "video ms" mean/v p95/v \
    "look at 2/5/9 s: blobs, luminance"
i=0
for file in "$repo"/assets/stars/*.json; do
    name="$(basename "$file" .json)"
    name="${name#[0-9][0-9]-}"
    if [ -n "${SETS:-}" ] && ! grep -qw -- "$name" <<<"$SETS"; then
        i=$((i + 1))
        continue
    fi
    for size in 1080x2340 1920x1080; do
        prefs="$work/$name-$size.db"
        "$stardrift" settings set StarsType "$i" --prefs "$prefs" 2>/dev/null
        run=(headless --size "$size" --frames "$frames" --fps "$fps" --start "$start" --prefs "$prefs")
        ours="$(XDG_DATA_HOME="$work/no-user-sets" "$stardrift" "${run[@]}" --stats 2>/dev/null)"
        mean=$(field cpu_ms <<<"$ours")
        p95=$(field cpu_p95_ms <<<"$ours")

        dir="$work/$name-$size"
        mkdir -p "$dir"
        XDG_DATA_HOME="$work/no-user-sets" "$stardrift" "${run[@]}" --script "$shots" --out "$dir" 2>/dev/null
        ffmpeg -y -loglevel error -framerate "$fps" -i "$dir/f%03d.png" -c:v libx264 -preset medium -crf 23 \
            -pix_fmt yuv420p "$dir/v.mp4"
        decoded=$(cpu_seconds ffmpeg -threads 1 -loglevel error -i "$dir/v.mp4" -f null -)
        video=$(awk -v s="$decoded" -v n="$frames" 'BEGIN { printf "%.3f", s * 1000 / n }')

        looks=""
        for m in "${moments[@]}"; do
            frame="$dir/$(printf 'f%03d.png' "$m")"
            l="$("$look" "$frame")"
            looks+=" $(field blobs <<<"$l"), $(field luminance <<<"$l");"
            if [ -n "${KEEP_FRAMES:-}" ]; then
                mkdir -p "$KEEP_FRAMES"
                cp "$frame" "$KEEP_FRAMES/$name-$size-$((m / fps))s.png"
            fi
        done
        printf '%-12s %-9s | %8s %8s | %9s | %6s %6s |%s\n' "$name" "$size" "$mean" "$p95" "$video" \
            "$(ratio "$mean" "$video")" "$(ratio "$p95" "$video")" "$looks"
        rm -f "$dir"/f*.png
    done
    i=$((i + 1))
done
