#!/bin/sh
# Installs the Debian packages that a kind of work needs, and only those that
# are missing, without recommendations: every package needed is named here.
# Runs apt-get as root, through sudo otherwise.
#
#   tools/install-deps.sh run    build and run the program and the catalogue tool
#   tools/install-deps.sh test   run, plus what the tests need (make test)
#   tools/install-deps.sh dev    test, plus fuzzing, sanitizers, benchmarks
#   tools/install-deps.sh --list TIER   prints the tier's packages
set -eu

# Building: the compiler, CMake, Qt's and SQLiteCpp's development files.
# Running: Qt's libraries and plugins. The xcb platform plugin and the jpeg and
# ico image-format plugins that the windows load come with libqt6gui6 (bitmaps
# are built into Qt itself); qt6-qpa-plugins holds the other platforms.
# Liberation Sans is the font the windows ask for first.
RUN_PACKAGES="
g++
make
cmake
pkg-config
libxcb1-dev
qt6-base-dev
qt6-base-dev-tools
libqt6gui6
qt6-qpa-plugins
libgl-dev
libsqlitecpp-dev
libsqlite3-dev
fonts-liberation
"

# The end-to-end tests drive the real program in a private X server; the
# window-manager tests run under openbox and xfwm4.
TEST_PACKAGES="
xvfb
xauth
xdotool
x11-utils
xclip
sqlite3
fonts-dejavu-core
desktop-file-utils
appstream
openbox
xfwm4
wmctrl
dbus-daemon
at-spi2-core
"

DEV_PACKAGES="
clang
libclang-rt-14-dev
libbenchmark-dev
"

list=false
if [ "${1:-}" = --list ]; then
    # Only print the tier's packages, one a line.
    list=true
    shift
fi
case "${1:-test}" in
run) PACKAGES=$RUN_PACKAGES ;;
test) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES" ;;
dev) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES $DEV_PACKAGES" ;;
*)
    echo "usage: $0 [--list] run|test|dev" >&2
    exit 2
    ;;
esac
if $list; then
    for p in $PACKAGES; do
        echo "$p"
    done
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps.sh: not a Debian system; install the equivalents of:" >&2
    for p in $PACKAGES; do
        echo "  $p" >&2
    done
    exit 0
fi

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
$SUDO apt-get install -y -q --no-install-recommends $missing
