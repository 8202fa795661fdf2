#!/usr/bin/env bash
# The installed program: installs the build as a package would (DESTDIR, prefix /usr), moves the
# staged tree elsewhere, and runs the program from there with a fresh HOME. It must read the star
# sets installed beside it, never the source tree's, and run the installed example script, also
# by the name the README gives it from a folder without one. The desktop's files (the
# application entry, the wallpaper's user unit) name the installed program and pass
# desktop-file-validate and systemd-analyze verify where those are installed; no autostart entry
# is installed, and the program's own --autostart on writes one that runs it.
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

# validate TOOL FILE...: runs a checker that must accept the files without a word, or says it is
# skipped where the tool is not installed.
validate() {
    local tool=$1
    shift
    if ! command -v "$tool" >/dev/null; then
        echo "skipped $tool: not installed"
        return
    fi
    "$@" >"$tmp/validate" 2>&1 || fail "$tool refuses $*: $(cat "$tmp/validate")"
    [ ! -s "$tmp/validate" ] || fail "$tool complains about $*: $(cat "$tmp/validate")"
}

# The desktop's files name the program where it is installed. No autostart entry is installed:
# login starts the wallpaper only once a user asks (wallpaper --autostart on, below).
app=$tmp/stage/usr/share/applications/stardrift.desktop
unit=$tmp/stage/usr/lib/systemd/user/stardrift-wallpaper.service
for f in "$app" "$unit"; do
    [ -f "$f" ] || fail "the install has no \$PREFIX/${f#"$tmp/stage/usr/"}"
done
grep -qx 'Exec=/usr/bin/stardrift window' "$app" || fail "$app does not open the installed settings window"
for line in 'ExecStart=/usr/bin/stardrift wallpaper --verbose' 'PartOf=graphical-session.target' \
    'After=graphical-session.target' 'Restart=on-failure'; do
    grep -qxF "$line" "$unit" || fail "$unit has no line $line: $(cat "$unit")"
done
autostart=$(find "$tmp/stage" -path '*autostart*')
[ -z "$autostart" ] || fail "the install put an autostart entry in: $autostart"
validate desktop-file-validate desktop-file-validate "$app"
# verify wants the program where ExecStart says: a copy of the unit names the staged one. Its
# user manager needs a runtime folder of its own.
mkdir -p "$tmp/verify" "$tmp/runtime"
chmod 700 "$tmp/runtime"
sed "s|^ExecStart=/usr/bin/stardrift |ExecStart=$tmp/stage/usr/bin/stardrift |" "$unit" \
    >"$tmp/verify/stardrift-wallpaper.service"
validate systemd-analyze env XDG_RUNTIME_DIR="$tmp/runtime" \
    systemd-analyze verify --user "$tmp/verify/stardrift-wallpaper.service"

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

# Eight star sets are installed, and only those count.
expect 0 settings set StarsType 7
expect 2 settings set StarsType 8
# A set that exists only in the installed folder becomes the ninth.
cp "$stars/01-shell.json" "$stars/09-installed-only.json"
expect 0 settings set StarsType 8
rm "$stars/09-installed-only.json"
# A bad file there is named by its installed path.
echo "{" >"$stars/00-broken.json"
expect 0 headless --no-render --frames 2
grep -qF "stardrift: star set $stars/00-broken.json skipped: " "$tmp/err" ||
    fail "no line names the installed $stars/00-broken.json: $(cat "$tmp/err")"
rm "$stars/00-broken.json"

# Start at login: the user's own autostart entry runs the installed program, and goes again.
entry=$tmp/home/.config/autostart/stardrift-wallpaper.desktop
expect 0 wallpaper --autostart on
grep -qxF "Exec=$prefix/bin/stardrift wallpaper" "$entry" ||
    fail "the autostart entry does not run the installed program: $(cat "$entry")"
validate desktop-file-validate desktop-file-validate "$entry"
expect 0 wallpaper --autostart off
[ ! -e "$entry" ] || fail "wallpaper --autostart off left $entry"

# The example the README runs, as installed, and as the README names it from a folder without
# examples/: the installed one is read, and one line says which file that is.
demo=$prefix/share/doc/stardrift/examples/demo.txt
for script in "$demo" examples/demo.txt; do
    expect 0 headless --script "$script" --no-render --seconds 5
    grep -q "shot after.png skipped: nothing is rendered with --no-render" "$tmp/err" ||
        fail "the installed demo script did not reach its shot as --script $script: $(cat "$tmp/err")"
done
grep -qxF "stardrift: headless: reading the example $demo for examples/demo.txt" "$tmp/err" ||
    fail "--script examples/demo.txt does not say it reads $demo: $(cat "$tmp/err")"
# A file of that name in the working folder is the user's, and wins.
mkdir examples
printf 'at 0 quit\n' >examples/demo.txt
expect 0 headless --script examples/demo.txt --no-render --seconds 5
if grep -q "after.png\|reading the example" "$tmp/err"; then
    fail "--script examples/demo.txt did not read the working folder's: $(cat "$tmp/err")"
fi
rm -r examples
echo "installed to $prefix: the program reads its own assets and runs its examples"
