# Steps shared by the shell tests that drive the real program under X.
# The caller defines fail() and keeps the program's process id in PID.

# Waits for the main window, sets WINDOW to it and gives it the focus.
focus_main_window() {
    WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name "Morvantic pro, version 2.3" |
        head -n 1) || true
    [ -n "$WINDOW" ] || fail "no main window"
    xdotool windowfocus --sync "$WINDOW"
}

# Ends the program with Escape and checks that it ended on its own with
# status 0.
escape_and_expect_success() {
    xdotool key --clearmodifiers Escape
    i=0
    while kill -0 "$PID" 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "Escape did not end the program"
        sleep 0.1
    done
    status=0
    wait "$PID" || status=$?
    PID=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
