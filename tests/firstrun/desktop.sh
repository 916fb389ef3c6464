#!/bin/sh
# make install-user and make uninstall-user in a private home folder whose
# data directory has a blank in its name: the desktop entry and the AppStream
# metadata pass their validators, the entry starts the installed program by
# its absolute path, every icon size is there at its size, and uninstalling
# removes all of it but the catalogue.
#
#   tests/firstrun/desktop.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/my data"
mkdir -p "$HOME"
# shellcheck source=tools/user-folder.sh
. "$root/tools/user-folder.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}

echo "1. install-user"
sh "$root/tools/install-user.sh" --desktop "$build" >"$WORK/output"
entry=$USER_APPLICATIONS/$APP_ID.desktop
metainfo=$USER_METAINFO/$APP_ID.metainfo.xml
[ -f "$entry" ] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream" 2>&1 ||
    fail "appstreamcli refused $metainfo: $(cat "$WORK/appstream")"

# Exec holds the absolute path in double quotes, the blank kept inside them.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$USER_FOLDER/morvantic\"" ] || fail "Exec=$exec_line"
[ -x "$USER_FOLDER/morvantic" ] || fail "the entry's program is not there"

for size in $ICON_SIZES; do
    icon=$USER_ICONS/${size}x$size/apps/morvantic.png
    [ -f "$icon" ] || fail "no $size px icon"
    [ "$(png_size "$icon")" = "${size}x$size" ] || fail "$icon is $(png_size "$icon")"
done

# The metadata shows the README's screenshots.
for url in $(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo"); do
    name=$(basename "$url")
    [ -f "$root/docs/$name" ] || fail "screenshot $name is not in docs/"
    grep -q "(docs/$name)" "$root/README.md" || fail "the README does not show $name"
done

for page in "$root"/docs/man/*.1; do
    [ -f "$USER_MANUALS/$(basename "$page")" ] || fail "$(basename "$page") not installed"
done
[ "$(sqlite3 "$USER_CATALOGUE" "SELECT count(*) FROM Morvantic")" -gt 40 ] ||
    fail "the starter catalogue was not imported"

echo "2. uninstall-user keeps the catalogue and says where it is"
sh "$root/tools/uninstall-user.sh" >"$WORK/output"
grep -qF "$USER_CATALOGUE" "$WORK/output" || fail "uninstall did not name the catalogue: $(cat "$WORK/output")"
[ -f "$USER_CATALOGUE" ] || fail "the catalogue was removed"
left=$(cd "$XDG_DATA_HOME" && find . -type f ! -path ./morvantic/Morvantic.dat ! -name '*.cache' ! -name mimeinfo.cache)
[ -z "$left" ] || fail "left behind: $left"

echo "every step passed"
