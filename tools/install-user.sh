#!/bin/sh
# Lays the program and the catalogue tool from a build folder into the
# per-user folder (${XDG_DATA_HOME:-~/.local/share}/morvantic), replacing
# older copies, and imports the starter catalogue there when that folder holds
# no catalogue yet. An existing catalogue is never touched.
#
#   tools/install-user.sh BUILD_DIR            what make run needs
#   tools/install-user.sh --desktop BUILD_DIR  also the desktop entry, icons,
#                                              AppStream metadata and manual pages
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
# shellcheck source=tools/user-folder.sh
. "$here/user-folder.sh"

desktop=false
if [ "${1:-}" = --desktop ]; then
    desktop=true
    shift
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--desktop] BUILD_DIR" >&2
    exit 2
fi
build=$1
program=$build/src/morvantic
tool=$build/tools/catalogue/morvantic-catalogue
for binary in "$program" "$tool"; do
    if [ ! -x "$binary" ]; then
        echo "install-user.sh: $binary is missing; build first (make run builds it)." >&2
        exit 1
    fi
done

# Copies FILE to DIR/NAME through a temporary name and a rename, so that a copy
# of the program that is running keeps its own file and a half-written file is
# never seen under the real name.
put() {
    mode=$1 file=$2 dir=$3 name=$4
    mkdir -p "$dir"
    cp "$file" "$dir/.$name.new"
    chmod "$mode" "$dir/.$name.new"
    mv -f "$dir/.$name.new" "$dir/$name"
}

put 755 "$program" "$USER_FOLDER" morvantic
put 755 "$tool" "$USER_FOLDER" morvantic-catalogue
put 644 "$root/resources/catalogue/starter.jsonl" "$USER_FOLDER" starter-catalogue.jsonl
put 644 "$root/LICENSE" "$USER_FOLDER" LICENSE

if [ ! -e "$USER_CATALOGUE" ]; then
    echo "First start: importing the starter catalogue into $USER_CATALOGUE"
    "$USER_FOLDER/morvantic-catalogue" import "$USER_FOLDER/starter-catalogue.jsonl" \
        --store "$USER_CATALOGUE" >/dev/null
fi

if $desktop; then
    # The entry names the program by its absolute path, so that it starts
    # however the desktop launches it. Inside the double quotes of Exec, " ` $ \
    # take a backslash, and the desktop file's own escaping doubles that
    # backslash; a % is written %%.
    exec_path=$(printf '%s' "$USER_FOLDER/morvantic" |
        sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
    mkdir -p "$USER_APPLICATIONS"
    sed -e "s|^Exec=.*|Exec=\"$(printf '%s' "$exec_path" | sed 's/[|&\\]/\\&/g')\"|" \
        "$root/resources/desktop/$APP_ID.desktop" >"$USER_APPLICATIONS/.$APP_ID.desktop.new"
    mv -f "$USER_APPLICATIONS/.$APP_ID.desktop.new" "$USER_APPLICATIONS/$APP_ID.desktop"

    for size in $ICON_SIZES; do
        put 644 "$root/resources/desktop/morvantic-$size.png" \
            "$USER_ICONS/${size}x$size/apps" morvantic.png
    done
    put 644 "$root/resources/desktop/$APP_ID.metainfo.xml" "$USER_METAINFO" "$APP_ID.metainfo.xml"
    for page in "$root"/docs/man/*.1; do
        [ -f "$page" ] && put 644 "$page" "$USER_MANUALS" "$(basename "$page")"
    done
    if [ -f "$root/resources/completion/morvantic-catalogue" ]; then
        put 644 "$root/resources/completion/morvantic-catalogue" "$USER_COMPLETIONS" \
            morvantic-catalogue
    fi

    # Desktops that keep caches see the new entry and icons at once.
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$USER_APPLICATIONS" 2>/dev/null || true
    fi
    if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$USER_ICONS/index.theme" ]; then
        gtk-update-icon-cache -q -t "$USER_ICONS" 2>/dev/null || true
    fi
    echo "Installed Morvantic pro for $(id -un): its menu entry is $USER_APPLICATIONS/$APP_ID.desktop"
fi
echo "The program and its catalogue are in $USER_FOLDER"
