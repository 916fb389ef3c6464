#!/bin/sh
# Runs a command with an X display: the caller's own when there is one,
# otherwise a private Xvfb server that is stopped again afterwards.
set -eu
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
# Without xdpyinfo (x11-utils) a display that is set is taken on trust.
if [ -n "${DISPLAY:-}" ] && ! command -v xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with-display.sh: no display to open a window on (DISPLAY is not set)." >&2
    echo "Start it from a desktop session, or install xvfb and xauth for a private one." >&2
    exit 1
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
