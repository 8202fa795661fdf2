#!/usr/bin/env bash
# The installed program: installs the build as a package would (DESTDIR, prefix /usr), moves the
# staged tree elsewhere, and runs the program from there with a fresh HOME. It must read the star
# sets installed beside it, never the source tree's, and run the installed example script.
# Usage: installed-program.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/stardrift-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$tmp/stage" cmake --install "$build" --prefix /usr >/dev/null
for f in bin/stardrift share/stardrift/stars/01-shell.json share/stardrift/paths/01-orbit.json \
    share/doc/stardrift/README.md share/doc/stardrift/examples/demo.txt; do
    [ -f "$tmp/stage/usr/$f" ] || fail "the install has no \$PREFIX/$f"
done
# Nothing about where it was installed to may be needed: the program looks beside itself.
prefix=$tmp/elsewhere
mv "$tmp/stage/usr" "$prefix"
stars=$prefix/share/stardrift/stars
mkdir -p "$tmp/home" "$tmp/work"
cd "$tmp/work"

# Runs the installed program as a new user would; its exit status is the caller's.
run() {
    env -u STARDRIFT_ASSETS -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$tmp/home" \
        "$prefix/bin/stardrift" "$@"
}
# expect STATUS ARGS...: runs the program and checks its exit status.
expect() {
    local want=$1 got=0
    shift
    run "$@" >"$tmp/out" 2>"$tmp/err" || got=$?
    [ "$got" -eq "$want" ] || fail "stardrift $* exited $got, expected $want: $(cat "$tmp/err")"
}

expect 0 headless --no-render --frames 2
if grep -q "skipped" "$tmp/err"; then
    fail "the installed program misses its assets: $(cat "$tmp/err")"
fi

# Seven star sets are installed, and only those count.
expect 0 settings set StarsType 6
expect 2 settings set StarsType 7
# A set that exists only in the installed folder becomes the eighth.
cp "$stars/01-shell.json" "$stars/08-installed-only.json"
expect 0 settings set StarsType 7
rm "$stars/08-installed-only.json"
# A bad file there is named by its installed path.
echo "{" >"$stars/00-broken.json"
expect 0 headless --no-render --frames 2
grep -qF "stardrift: star set $stars/00-broken.json skipped: " "$tmp/err" ||
    fail "no line names the installed $stars/00-broken.json: $(cat "$tmp/err")"
rm "$stars/00-broken.json"

# The example the README runs, as installed.
expect 0 headless --script "$prefix/share/doc/stardrift/examples/demo.txt" --no-render --seconds 5
grep -q "shot after.png skipped: nothing is rendered with --no-render" "$tmp/err" ||
    fail "the installed demo script did not reach its shot: $(cat "$tmp/err")"
echo "installed to $prefix: the program reads its own assets and runs its examples"
