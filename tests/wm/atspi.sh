#!/bin/sh
# atspi.sh TEST_PROGRAM [TEST_FUNCTIONS...]: runs Qt tests on X11 with the
# accessibility bridge on, as it is while a screen reader runs: a private X
# server and session bus with the accessibility bus on it. Exits 77 (skipped)
# when the accessibility bus launcher is not installed.
set -eu
LAUNCHER=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && LAUNCHER=$candidate && break
done
if [ -z "$LAUNCHER" ]; then
    echo "SKIP: at-spi-bus-launcher (at-spi2-core) is not installed"
    exit 77
fi
if [ "${1:-}" != --inside ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
        dbus-run-session -- sh "$0" --inside "$@"
fi
shift
"$LAUNCHER" >/dev/null 2>&1 &
BUS=$!
trap 'kill "$BUS" 2>/dev/null || true' EXIT
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "FAIL: the accessibility bus did not come up" >&2; exit 1; }
    sleep 0.1
done
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
