#!/usr/bin/env bash
# Builds the floor program (the least a star-field frame costs on this machine's rasteriser)
# into the build folder, so a benchmark can run our renderer beside it with the same settings.
# usage: bench/gl_floor_build.sh [BUILD_DIR]   (default: build-bench); prints the binary's path.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build-bench}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac

src=""
for candidate in "${GL_FLOOR_SRC:-}" "$repo/../shared/bench/gl_floor.c" "/work/shared/bench/gl_floor.c"; do
    if [ -n "$candidate" ] && [ -f "$candidate" ]; then
        src="$candidate"
        break
    fi
done
if [ -z "$src" ]; then
    echo "gl_floor_build: gl_floor.c not found (expected ../shared/bench/gl_floor.c beside the repo, or GL_FLOOR_SRC)" >&2
    exit 1
fi

mkdir -p "$build/bench"
out="$build/bench/gl_floor"
cc -O2 -o "$out" "$src" -lEGL -lpng -lm
echo "$out"
