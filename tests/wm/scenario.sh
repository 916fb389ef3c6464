#!/bin/sh
# The program under a real window manager, as a desktop user meets it: the
# title-bar buttons the window manager draws on the main window and the entry
# editor, a close request (the window manager's close, Alt+F4, a taskbar's
# Close) with and without an exit-lock word, minimising through the program's
# own button and restoring as a taskbar does, and close requests on the editor
# and the snapshot window. Runs inside a private X server (see run.sh).
set -eu

WM=$1
BINARY=$2
WORK=$(mktemp -d)
PID=
WMPID=
REFPID=
cleanup() {
    for p in $PID $REFPID $WMPID; do kill "$p" 2>/dev/null || true; done
    for p in $PID $REFPID $WMPID; do wait "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/app" "$WORK/windows" "$WORK/home"
cp "$BINARY" "$WORK/app/morvantic"
STORE="$WORK/app/Morvantic.dat"
# The window manager and the program keep their settings away from the user's.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_DATA_HOME="$WORK/home/.local/share" windir="$WORK/windows" QT_QPA_PLATFORM=xcb

fail() {
    echo "FAIL ($WM): $*" >&2
    [ -s "$WORK/stderr" ] && sed 's/^/  program: /' "$WORK/stderr" >&2
    exit 1
}

# Waits for a shell condition, up to five seconds or the given number.
wait_for() {
    i=0
    until eval "$1"; do
        i=$((i + 1))
        [ $i -lt $((${2:-5} * 10)) ] || return 1
        sleep 0.1
    done
}

running() { kill -0 "$PID" 2>/dev/null; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/^[^=]*= *//; s/_NET_WM_ACTION_//g; s/,//g'
}

# The buttons the window manager drew in a window's title bar, found on its
# frame: the mapped windows of a button's size above the window's own area.
frame_buttons() {
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    frame=$1
    while :; do
        parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ {print $4}')
        [ "$parent" = "$root" ] && break
        frame=$parent
    done
    top=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
    count=0
    for id in $(xwininfo -tree -id "$frame" | awk -v top="$top" '
        $1 ~ /^0x/ {
            split($(NF - 1), g, /[x+]/); split($NF, a, /[+]/)
            if (g[1] >= 10 && g[1] <= 32 && g[2] >= 10 && g[2] <= 32 && a[3] + g[2] <= top)
                print $1
        }'); do
        viewable "$id" && count=$((count + 1))
    done
    echo "$count"
}

# What the focused text control holds, through the clipboard.
copy_focused() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null || true
}

click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# What each window manager draws on every ordinary window whatever the window
# asks: openbox its window-menu icon, iconify, maximise and close; xfwm4 its
# shade button. Windows of the kinds that openbox draws fewer buttons on
# (toolbars, menus) have no taskbar entry and cannot be minimised. Both draw
# their buttons as windows of their own, which is what is counted here; others
# (metacity, mutter) draw them on the frame itself, and are judged by the
# actions they allow, which match their buttons.
case $WM in
openbox) MOST=4 ;;
xfwm4) MOST=1 ;;
*) MOST= ;;
esac

check_buttons() {
    what=$1
    win=$2
    actions=$(allowed_actions "$win")
    case $WM in
    openbox) refused="MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" ;;
    xfwm4) refused="MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE MINIMIZE" ;;
    *) refused="MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE MINIMIZE CLOSE" ;;
    esac
    for action in $refused; do
        case " $actions " in *" $action "*) fail "$what: the window manager offers $action" ;; esac
    done
    if [ -n "$MOST" ]; then
        buttons=$(frame_buttons "$win")
        echo "   $what: $buttons title-bar buttons; allowed actions: $actions"
        [ "$buttons" -le "$MOST" ] || fail "$what: $buttons title-bar buttons, $WM draws $MOST on every window"
    else
        echo "   $what: allowed actions: $actions"
    fi
}

echo "0. $WM manages the windows"
case $WM in
xfwm4) set -- xfwm4 --compositor=off ;;
mutter) set -- mutter --x11 --sm-disable ;;
*) set -- "$WM" ;;
esac
"$@" >"$WORK/wm.log" 2>&1 &
WMPID=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 20 ||
    fail "$WM did not start: $(cat "$WORK/wm.log")"
# A window that asks for nothing, to show that the frame is read right.
REF=
for attempt in 1 2; do
    xmessage -name reference "A window with every button" >"$WORK/reference.log" 2>&1 &
    REFPID=$!
    wait_for 'REF=$(xdotool search --onlyvisible --classname reference | head -n 1); [ -n "$REF" ]' 10 &&
        break
    kill "$REFPID" 2>/dev/null || true # a loaded machine may lose the first
done
[ -n "$REF" ] || fail "no reference window: $(cat "$WORK/reference.log")"
wait_for 'xprop -id "$REF" _NET_WM_ALLOWED_ACTIONS | grep -q MOVE' || fail "reference window not managed"
if [ -n "$MOST" ]; then
    ref_buttons=$(frame_buttons "$REF")
    echo "   a window asking for nothing: $ref_buttons title-bar buttons"
    [ "$ref_buttons" -ge 3 ] || fail "the frame shows $ref_buttons buttons on a window asking for nothing"
fi
kill "$REFPID"
REFPID=

"$WORK/app/morvantic" 2>"$WORK/stderr" &
PID=$!
MAIN=$(timeout 30 xdotool search --sync --onlyvisible --name "Morvantic pro, version 2.3" | head -n 1) || true
[ -n "$MAIN" ] || fail "no main window"
wait_for '[ "$(wm_state "$MAIN")" = Normal ] && xprop -id "$MAIN" _NET_WM_ALLOWED_ACTIONS | grep -q MOVE' ||
    fail "the main window is not managed"

echo "1. title-bar buttons as $WM sees them"
check_buttons "main window" "$MAIN"
click "$MAIN" 48 376 # the editor label
EDITOR=$(timeout 20 xdotool search --sync --onlyvisible --name "Morvantic - database editor" | head -n 1) || true
[ -n "$EDITOR" ] || fail "the editor label opened no editor"
wait_for 'xprop -id "$EDITOR" _NET_WM_ALLOWED_ACTIONS | grep -q MOVE' || fail "the editor is not managed"
check_buttons "editor" "$EDITOR"

echo "2. a close request on the editor hides it and saves nothing"
xdotool windowactivate --sync "$EDITOR"
xdotool type --delay 30 "Unsaved"
wmctrl -i -c "$EDITOR"
wait_for '! viewable "$EDITOR"' || fail "the editor stayed open"
sleep 0.5
running || fail "the program ended with the editor"
unsaved=$(sqlite3 "$STORE" "SELECT count(*) FROM Morvantic WHERE Name LIKE '%Unsaved%'")
[ "$unsaved" = 0 ] || fail "the editor saved what its name box held"

echo "3. a close request under an exit-lock word shows the message, the program goes on"
xdotool windowactivate --sync "$MAIN"
click "$MAIN" 100 17 # the search box
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 30 "wncvfq"
wmctrl -i -c "$MAIN"
sleep 1.5
running || fail "the program ended under the exit-lock word"
viewable "$MAIN" || fail "the main window went away under the exit-lock word"
# The description pane is third in the focus order: search box, about button, pane.
xdotool key --clearmodifiers Tab Tab
case $(copy_focused) in
*"Вы запретили себе выход."*) ;;
*) fail "the pane does not show the exit-lock message" ;;
esac

echo "4. the minimise button minimises, the taskbar's request restores"
click "$MAIN" 454 16 # the minimise button
wait_for '[ "$(wm_state "$MAIN")" = Iconic ]' || fail "the minimise button did not minimise"
wmctrl -i -a "$MAIN" # what a taskbar sends
wait_for '[ "$(wm_state "$MAIN")" = Normal ] && viewable "$MAIN"' || fail "not restored"
sleep 0.5 # the window draws itself again before it takes clicks
check_buttons "main window, restored" "$MAIN"

echo "5. a close request on the snapshot window is refused"
xdotool windowactivate --sync "$MAIN"
click "$MAIN" 100 17
xdotool key --clearmodifiers ctrl+a BackSpace
# Pasted: xdotool cannot type letters outside the keyboard's layout everywhere.
printf '%s' "кадры" | xclip -selection clipboard -i
xdotool key --clearmodifiers ctrl+v
sleep 0.3
click "$MAIN" 239 16 # the snapshot button
SNAPSHOT=$(timeout 20 xdotool search --sync --onlyvisible --name "^Form1$" | head -n 1) || true
[ -n "$SNAPSHOT" ] || fail "the snapshot button opened no snapshot window"
wmctrl -i -c "$SNAPSHOT"
sleep 1
viewable "$SNAPSHOT" || fail "the snapshot window was closed"
click "$SNAPSHOT" 100 100
wait_for '! viewable "$SNAPSHOT"' || fail "a click did not hide the snapshot window"

# Window managers that honour the missing close function (metacity, mutter)
# keep Alt+F4 from asking; a taskbar's Close still does.
case " $(allowed_actions "$MAIN") " in
*" CLOSE "*) request="Alt+F4" ;;
*) request="a taskbar's Close" ;;
esac
echo "6. without an exit-lock word, $request ends the program with status 0"
xdotool windowactivate --sync "$MAIN"
click "$MAIN" 100 17
xdotool key --clearmodifiers ctrl+a BackSpace
if [ "$request" = Alt+F4 ]; then
    xdotool key --clearmodifiers alt+F4
else
    wmctrl -i -c "$MAIN"
fi
wait_for '! running' || fail "$request did not end the program"
status=0
wait "$PID" || status=$?
PID=
[ "$status" -eq 0 ] || fail "exit status $status"

echo "every step passed under $WM"
