#!/usr/bin/env bash
# The README's examples work as written: the script it shows is examples/demo.txt line for line,
# and every command line it shows (stardrift ..., and the mkdir and cp that add a star set of
# one's own) runs in order and exits 0, from a folder holding a copy of examples/, with a fresh
# HOME and the built program first on the PATH. Without a display, so `stardrift` alone runs its
# few headless seconds rather than opening the settings window.
# Usage: readme-examples.sh SOURCE_DIR STARDRIFT
set -euo pipefail
src=$1
program=$2
readme=$src/README.md
tmp=$(mktemp -d "${TMPDIR:-/tmp}/stardrift-readme-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The script the README shows: its indented lines that start with "at SECONDS".
sed -n 's/^    \(at [0-9].*\)$/\1/p' "$readme" >"$tmp/shown.txt"
[ -s "$tmp/shown.txt" ] || fail "README.md shows no script"
diff -u "$src/examples/demo.txt" "$tmp/shown.txt" >&2 ||
    fail "README.md's script and examples/demo.txt differ (above: - the file, + the README)"

# The command lines: indented lines whose first word is one of these, without their comment.
grep -E '^    (stardrift|mkdir|cp)( |$)' "$readme" | sed -E 's/^    //; s/[[:space:]]+#.*$//' >"$tmp/commands"
grep -q -- '--script examples/demo.txt' "$tmp/commands" ||
    fail "README.md runs no command with --script examples/demo.txt"

mkdir -p "$tmp/bin" "$tmp/home" "$tmp/work"
ln -s "$program" "$tmp/bin/stardrift"
cp -r "$src/examples" "$tmp/work/examples"
cd "$tmp/work"
while IFS= read -r line; do
    echo "\$ $line"
    status=0
    env -u STARDRIFT_ASSETS -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$tmp/home" PATH="$tmp/bin:$PATH" bash -c "$line" >"$tmp/out" 2>"$tmp/err" || status=$?
    cat "$tmp/out"
    [ "$status" -eq 0 ] || fail "README.md's \"$line\" exited $status: $(cat "$tmp/err")"
done <"$tmp/commands"
