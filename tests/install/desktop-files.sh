#!/usr/bin/env bash
# Where the desktop's files land, for each kind of prefix: the wallpaper's user unit goes where
# the user's systemd reads units for that prefix (PREFIX/lib/systemd/user for /usr and
# /usr/local, PREFIX/share/systemd/user for a prefix in the installing user's home), staged
# below DESTDIR or installed for real; and the menu entry's icon is installed in the hicolor
# theme under the name the entry gives, as an SVG that parses (and renders, where rsvg-convert
# is installed).
# Usage: desktop-files.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/stardrift-desktop-files-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
home=$tmp/home
mkdir -p "$home"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# install DESTDIR PREFIX: cmake --install as `make install` runs it, as a user whose home is $home.
install_to() {
    env -u XDG_DATA_HOME HOME="$home" DESTDIR="$1" cmake --install "$build" --prefix "$2" >/dev/null
}

unit=stardrift-wallpaper.service
# case: DESTDIR PREFIX UNIT_FOLDER (below the prefix) OTHER_FOLDER (must stay empty)
while read -r destdir prefix folder other; do
    destdir=${destdir//@TMP@/$tmp}
    [ "$destdir" != - ] || destdir=
    prefix=${prefix//@HOME@/$home}
    install_to "$destdir" "$prefix"
    root=$destdir$prefix
    [ -f "$root/$folder/$unit" ] ||
        fail "prefix $prefix (DESTDIR ${destdir:-none}): no $folder/$unit; installed: $(cd "$root" && find . -name "$unit")"
    [ ! -e "$root/$other/$unit" ] || fail "prefix $prefix: a second unit in $other, never read there"
    grep -qxF "ExecStart=$prefix/bin/stardrift wallpaper --verbose" "$root/$folder/$unit" ||
        fail "prefix $prefix: the unit does not run the installed program: $(cat "$root/$folder/$unit")"
done <<CASES
@TMP@/stage-usr       /usr                lib/systemd/user   share/systemd/user
@TMP@/stage-local     /usr/local          lib/systemd/user   share/systemd/user
@TMP@/stage-home      @HOME@/.local       share/systemd/user lib/systemd/user
-                     @HOME@/.local       share/systemd/user lib/systemd/user
-                     @HOME@/apps         share/systemd/user lib/systemd/user
CASES

# The user's own systemd, asked where it reads units (it needs no running manager for this),
# lists the folder the home install used.
if command -v systemd-analyze >/dev/null; then
    paths=$(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" systemd-analyze --user unit-paths)
    grep -qxF "$home/.local/share/systemd/user" <<<"$paths" ||
        fail "systemd does not read $home/.local/share/systemd/user: $paths"
    grep -qxF "/usr/lib/systemd/user" <<<"$paths" || fail "systemd does not read /usr/lib/systemd/user: $paths"
else
    echo "skipped systemd-analyze: not installed"
fi

# The icon: where the hicolor theme keeps scalable application icons, named as the entry says.
for stage in "$tmp/stage-usr/usr" "$home/.local"; do
    icon=$stage/share/icons/hicolor/scalable/apps/stardrift.svg
    [ -f "$icon" ] || fail "no icon at ${icon#"$stage/"}"
    grep -qx 'Icon=stardrift' "$stage/share/applications/stardrift.desktop" ||
        fail "the menu entry names no icon stardrift: $(cat "$stage/share/applications/stardrift.desktop")"
done
icon=$tmp/stage-usr/usr/share/icons/hicolor/scalable/apps/stardrift.svg
python3 - "$icon" <<'PY' || fail "the icon is not an SVG document"
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") else 1)
PY
if command -v rsvg-convert >/dev/null; then
    rsvg-convert -w 48 -h 48 "$icon" -o "$tmp/icon.png" 2>"$tmp/rsvg.txt" ||
        fail "rsvg-convert cannot draw the icon: $(cat "$tmp/rsvg.txt")"
    [ -s "$tmp/icon.png" ] || fail "rsvg-convert drew nothing of the icon"
else
    echo "skipped rsvg-convert: not installed"
fi
echo "the user unit lands where systemd reads it for each prefix; the icon is where the entry names it"
