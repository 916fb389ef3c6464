#!/bin/sh
# make install's portable folder: the program and the tool, stripped, with the
# licence, the starter catalogue, the icons and the manual page beside them;
# the starter catalogue imports cleanly with the installed tool.
#
#   tests/firstrun/install.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
prefix=$WORK/morvantic

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for f in morvantic morvantic-catalogue LICENSE starter-catalogue.jsonl morvantic.desktop \
    share/man/man1/morvantic.1 share/icons/hicolor/256x256/apps/morvantic.png; do
    [ -f "$prefix/$f" ] || fail "$f is missing from the install folder"
done
for binary in morvantic morvantic-catalogue; do
    if readelf -S "$prefix/$binary" | grep -q '\.debug_info'; then
        fail "$binary keeps its debug information"
    fi
done
cmp -s "$root/LICENSE" "$prefix/LICENSE" || fail "LICENSE differs"

# The README's line on importing it, as a user runs it in the folder.
(cd "$prefix" && ./morvantic-catalogue import starter-catalogue.jsonl >/dev/null) ||
    fail "the starter catalogue does not import"
(cd "$prefix" && ./morvantic-catalogue check >/dev/null) || fail "the imported catalogue is unsound"

echo "every step passed"
