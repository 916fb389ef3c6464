#!/bin/sh
# run.sh WINDOW_MANAGER PROGRAM: the window-manager scenario in a private X
# server with its own session bus (xfwm4 reads its settings over it). Exits 77,
# which the test runner reports as skipped, when the window manager is not
# installed; any other missing tool is a failure.
set -eu
WM=$1
if ! command -v "$WM" >/dev/null 2>&1; then
    echo "SKIP: the window manager $WM is not installed"
    exit 77
fi
for tool in xvfb-run xdotool wmctrl xprop xwininfo xmessage xclip sqlite3 dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
done
exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    dbus-run-session -- sh "$(dirname "$0")/scenario.sh" "$WM" "$2"
