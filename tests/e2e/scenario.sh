#!/bin/sh
# The program as a person meets it: first start, a catalogue written with the
# sqlite3 tool, typing a prefix and Enter, Escape to leave.
set -eu
# shellcheck source=tests/lib/program.sh
. "$(dirname "$0")/../lib/program.sh"

BINARY=$1
WORK=$(mktemp -d)
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
PID=
mkdir -p "$WORK/app" "$WORK/windows"
cp "$BINARY" "$WORK/app/morvantic"
export windir="$WORK/windows"
export QT_QPA_PLATFORM=xcb

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start() {
    "$WORK/app/morvantic" 2>"$WORK/stderr" &
    PID=$!
    focus_main_window
}

escape() { escape_and_expect_success; }

# What the focused text control holds, through the clipboard.
copy_focused() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null || true
}

echo "1. first start creates the store and counts the launch"
start
[ -f "$WORK/app/Morvantic.dat" ] || fail "no store beside the program"
printf '"1"\r\n' | cmp -s - "$WORK/windows/Morvantic.dll" || fail "counter file: $(od -c "$WORK/windows/Morvantic.dll")"
escape

echo "2. a catalogue written by the sqlite3 tool is searched by typing"
sqlite3 "$WORK/app/Morvantic.dat" <<'SQL'
INSERT INTO Morvantic VALUES ('Calculator', 'Type 2+2 and wait.');
INSERT INTO Morvantic VALUES ('Minesweeper', 'Type xyzzy, then Shift+Enter.');
INSERT INTO Morvantic VALUES ('Mines of Moria', 'Say friend.');
SQL
start
printf '"2"\r\n' | cmp -s - "$WORK/windows/Morvantic.dll" || fail "second launch not counted"
xdotool type --delay 50 "Mine"
xdotool key --clearmodifiers Return
sleep 0.3
typed=$(copy_focused)
[ "$typed" = "Minesweeper" ] || fail "Enter completed the name as '$typed'"
# The description pane is third in the focus order: search box, about button, pane.
xdotool key --clearmodifiers Tab Tab
shown=$(copy_focused)
[ "$shown" = "Type xyzzy, then Shift+Enter." ] || fail "the pane shows '$shown'"
escape

echo "3. the store was left as the sqlite3 tool wrote it"
rows=$(sqlite3 "$WORK/app/Morvantic.dat" "SELECT count(*) FROM Morvantic")
[ "$rows" = 3 ] || fail "$rows rows"

echo "every step passed"
