#!/usr/bin/env bash
# The installed program is stripped: `make install` runs `cmake --install --strip` unless
# STRIP=0 asks for the program with its debug information (for a package that splits it into
# a debug package), and the two installs differ as that says. Prints both sizes.
# Usage: stripped-program.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/stardrift-strip-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The command make install runs, without running it (nor the build before it); the flags of a
# make that runs this test (make test) are not passed on.
install_line() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -n -C "$source" install BUILD="$build" PREFIX=/usr "$@" |
        grep -F 'cmake --install'
}
line=$(install_line)
[[ $line == *' --strip'* ]] || fail "make install does not strip: $line"
line=$(install_line STRIP=0)
[[ $line != *'--strip'* ]] || fail "make install STRIP=0 still strips: $line"

# has_debug FILE: whether the program carries DWARF debug information.
has_debug() {
    readelf -S --wide "$1" | grep -q '\.debug_info'
}
DESTDIR="$tmp/stripped" cmake --install "$build" --prefix /usr --strip >/dev/null
DESTDIR="$tmp/full" cmake --install "$build" --prefix /usr >/dev/null
stripped=$tmp/stripped/usr/bin/stardrift
full=$tmp/full/usr/bin/stardrift
if has_debug "$full"; then
    ! has_debug "$stripped" || fail "the stripped program still has debug information"
    [ "$(stat -c %s "$stripped")" -lt "$(stat -c %s "$full")" ] || fail "the stripped program is no smaller"
else
    echo "this build has no debug information to strip (not RelWithDebInfo or Debug)"
fi
! readelf -S --wide "$stripped" | grep -q '\.symtab' || fail "the stripped program keeps its symbol table"
"$stripped" --help >/dev/null || fail "the stripped program does not run"
echo "installed: $(stat -c %s "$stripped") bytes stripped, $(stat -c %s "$full") bytes with STRIP=0"
