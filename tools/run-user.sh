#!/bin/sh
# What make run does after building: refreshes the program in the per-user
# folder (tools/install-user.sh), then opens it there, so that the catalogue
# it creates or finds beside itself is the user's own and outlives every build
# folder. Ends with the program's own exit status.
#
#   tools/run-user.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/user-folder.sh
. "$here/user-folder.sh"
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
sh "$here/install-user.sh" "$1"
exec sh "$here/with-display.sh" "$USER_FOLDER/morvantic"
