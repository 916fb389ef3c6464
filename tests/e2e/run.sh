#!/bin/sh
# Starts a private X server and runs the end-to-end scenario inside it.
set -eu
exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    sh "$(dirname "$0")/scenario.sh" "$1"
