#!/bin/sh
# Runs a command with an X display: the caller's own when there is one,
# otherwise a private Xvfb server that is stopped again afterwards.
set -eu
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
