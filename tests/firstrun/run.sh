#!/bin/sh
# A newcomer's first run, through the very launcher that `make run` uses
# (tools/run-user.sh), in a private home folder:
#   1. the first start lays the program into the per-user folder, imports the
#      starter catalogue there, opens the main window, and Escape ends it with
#      status 0; typing "help" shows the help entry;
#   2. a later start, after the user changed the catalogue, refreshes the
#      program but keeps the catalogue exactly as the user left it.
#
#   tests/firstrun/run.sh BUILD_DIR      (needs an X display: DISPLAY)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/lib/program.sh
. "$root/tests/lib/program.sh"
build=$(cd "$1" && pwd)
WORK=$(mktemp -d)
PID=
trap 'if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi; rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data"
unset windir
mkdir -p "$HOME"
folder=$XDG_DATA_HOME/morvantic
catalogue=$folder/Morvantic.dat

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/output" ] && sed 's/^/  | /' "$WORK/output" >&2
    exit 1
}

# Starts the launcher and waits for the main window.
start() {
    sh "$root/tools/run-user.sh" "$build" >"$WORK/output" 2>&1 &
    PID=$!
    focus_main_window
}

escape() { escape_and_expect_success; }

count() { sqlite3 "$catalogue" "SELECT count(*) FROM Morvantic"; }

echo "1. first run: program, tool and starter catalogue in $folder; typing help shows help"
start
xdotool type --delay 50 "help"
# The description pane is third in the focus order: search box, about button, pane.
xdotool key --clearmodifiers Tab Tab ctrl+a ctrl+c
sleep 0.3
shown=$(xclip -selection clipboard -o 2>/dev/null || true)
case "$shown" in
"Welcome to Morvantic pro, a catalogue of easter eggs"*) ;;
*) fail "typing help shows '$shown'" ;;
esac
escape
for f in morvantic morvantic-catalogue starter-catalogue.jsonl LICENSE Morvantic.dat; do
    [ -f "$folder/$f" ] || fail "$folder/$f is missing"
done
expected=$(grep -c . "$root/resources/catalogue/starter.jsonl")
[ "$(count)" = "$expected" ] || fail "$(count) entries imported, expected $expected"
first=$(sqlite3 "$catalogue" "SELECT Name FROM Morvantic ORDER BY rowid LIMIT 1")
[ "$first" = help ] || fail "the first entry is '$first', not help"
cmp -s "$build/src/morvantic" "$folder/morvantic" || fail "the program was not laid out"

echo "2. a later run keeps the user's catalogue and refreshes the program"
sqlite3 "$catalogue" "DELETE FROM Morvantic WHERE Name = 'Vim';
    INSERT INTO Morvantic VALUES ('Mine', 'Written by the user.');"
before=$(sqlite3 "$catalogue" "SELECT Name, Ref FROM Morvantic ORDER BY rowid" | md5sum)
printf 'stale' >"$folder/morvantic-catalogue"
start
escape
after=$(sqlite3 "$catalogue" "SELECT Name, Ref FROM Morvantic ORDER BY rowid" | md5sum)
[ "$before" = "$after" ] || fail "the catalogue changed on the second run"
cmp -s "$build/tools/catalogue/morvantic-catalogue" "$folder/morvantic-catalogue" ||
    fail "the catalogue tool was not refreshed"

echo "every step passed"
