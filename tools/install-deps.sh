#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# and only those that are missing. Runs apt-get as root, through sudo otherwise.
set -eu

PACKAGES="
build-essential
cmake
pkg-config
qt6-base-dev
qt6-base-dev-tools
libgl-dev
libsqlitecpp-dev
libsqlite3-dev
sqlite3
libbenchmark-dev
clang
libclang-rt-14-dev
fonts-liberation
fonts-dejavu-core
xvfb
xauth
xdotool
xclip
x11-utils
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q $missing
