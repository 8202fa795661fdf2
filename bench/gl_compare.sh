#!/usr/bin/env bash
# Runs stardrift's headless renderer beside the floor program (gl_floor) in one go, with one
# rasteriser thread, at the same sizes, render scales and star count, and prints the ratios of
# CPU per frame and peak memory; then the time from start to the first PNG and the memory after
# many star-set changes. Reports only: it never fails a build.
# usage: bench/gl_compare.sh [BUILD_DIR]   (default: build-bench, as `make bench` uses)
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
bench_setup gl_compare "${1:-}"
floor="$("$repo/bench/gl_floor_build.sh" "$build")" || { echo "gl_compare: no floor program"; exit 0; }
need_built "$stardrift"
make_work
frames=300
stars=2000 # the first built-in star set

printf '%-10s %5s | %9s %9s %6s | %9s %9s %6s\n' size scale "cpu ours" "cpu floor" ratio "rss ours" "rss floor" ratio
for size in 1080x2340 1920x1080; do
    w=${size%x*}
    h=${size#*x}
    for pair in "1.00 0" "0.80 4" "0.30 14"; do
        set -- $pair
        scale=$1
        quality=$2
        prefs="$work/p-$size-$quality.db"
        "$stardrift" settings set GraphicQuality "$quality" --prefs "$prefs" 2>/dev/null
        ours="$("$stardrift" headless --size "$size" --frames "$frames" --fps 60 --stats --prefs "$prefs" 2>/dev/null)"
        theirs="$("$floor" "$w" "$h" "$scale" "$stars" "$frames" --bg cached 2>/dev/null)"
        oc=$(echo "$ours" | field cpu_ms)
        fc=$(echo "$theirs" | field cpu_ms)
        om=$(echo "$ours" | field rss_peak_mb)
        fm=$(echo "$theirs" | field rss_peak_mb)
        printf '%-10s %5s | %9s %9s %6s | %9s %9s %6s\n' "$size" "$scale" "$oc" "$fc" "$(ratio "$oc" "$fc")" "$om" "$fm" \
            "$(ratio "$om" "$fm")"
    done
done

# Start to the first PNG written.
printf 'at 0 shot first.png\n' >"$work/first.txt"
t0=$(date +%s%N)
"$stardrift" headless --frames 1 --script "$work/first.txt" --out "$work" --prefs "$work/first.db" 2>/dev/null
t1=$(date +%s%N)
echo "start to first PNG (1080x2340): $(( (t1 - t0) / 1000000 )) ms"

# Star-set changes, 100 frames apart: peak memory after one round of every set, and after 100
# changes. Without growth from switching the two peaks match (both rounds show the largest set).
sets=$(ls "$repo/assets/stars"/*.json 2>/dev/null | wc -l)
for changes in "$sets" 100; do
    script="$work/changes-$changes.txt"
    : >"$script"
    for i in $(seq 1 "$changes"); do
        awk -v i="$i" -v n="$sets" 'BEGIN { printf "at %.4f raise starsTypeEvent %d\n", i * 100 / 60, i % n }' >>"$script"
    done
    out="$("$stardrift" headless --no-render --fps 60 --frames $((changes * 100 + 1)) --script "$script" --stats \
        --prefs "$work/changes.db" 2>/dev/null)"
    echo "logic only, $changes set changes: rss_peak_mb=$(echo "$out" | field rss_peak_mb)"
    out="$("$stardrift" headless --fps 60 --frames $((changes * 100 + 1)) --script "$script" --stats \
        --prefs "$work/changes.db" 2>/dev/null)"
    echo "rendered,   $changes set changes: rss_peak_mb=$(echo "$out" | field rss_peak_mb)"
done
