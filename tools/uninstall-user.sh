#!/bin/sh
# Removes what tools/install-user.sh and make run put in place, except the
# catalogue, and says where that is.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/user-folder.sh
. "$here/user-folder.sh"

rm -f "$USER_FOLDER/morvantic" "$USER_FOLDER/morvantic-catalogue" \
    "$USER_FOLDER/starter-catalogue.jsonl" "$USER_FOLDER/LICENSE" \
    "$USER_APPLICATIONS/$APP_ID.desktop" "$USER_METAINFO/$APP_ID.metainfo.xml" \
    "$USER_MANUALS/morvantic.1" "$USER_MANUALS/morvantic-catalogue.1" \
    "$USER_COMPLETIONS/morvantic-catalogue"
for size in $ICON_SIZES; do
    rm -f "$USER_ICONS/${size}x$size/apps/morvantic.png"
done
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$USER_APPLICATIONS" ]; then
    update-desktop-database -q "$USER_APPLICATIONS" 2>/dev/null || true
fi
# The folder goes too when nothing of the user's is left in it.
rmdir "$USER_FOLDER" 2>/dev/null || true

echo "Removed Morvantic pro from $USER_FOLDER, its menu entry and its icons."
if [ -e "$USER_CATALOGUE" ]; then
    echo "Your catalogue is kept: $USER_CATALOGUE"
    echo "To delete it too: rm -r '$USER_FOLDER'"
fi
if [ -e "$USER_COUNTER" ]; then
    echo "The launch counter is kept: $USER_COUNTER"
fi
