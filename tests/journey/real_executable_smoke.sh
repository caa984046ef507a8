#!/usr/bin/env bash
# The real executable on a real X display. First start on an empty home: the set-up window and the alert its Continue
# gives without a choice must be painted on the screen. Then, on a home whose set-up is done (made by a journey of
# journey_tests), the lock panel, the alert of a wrong password and the main window after the right one (typed
# straight after the alert) must be painted, the main window must stay and the process still run 5 s later; Ctrl+Q
# then ends it with status 0.
# "Painted" is read from the screen itself: Xvfb keeps its framebuffer in a file (-fbdir), where a window mapped but
# never drawn is one colour or keeps what lay under it (screen_area_colours counts colours and fingerprints areas).
# Usage: real_executable_smoke.sh <tessarin-dadi> <journey_tests> <screen_area_colours>
# Skips (77) only when xvfb-run is missing; anything else missing fails.
set -euo pipefail

app=$1
journeys=$2
area_colours=$3
password=Correct-Horse-7

if [[ "${TD_SMOKE_ON_DISPLAY:-}" != 1 ]]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "SKIP: xvfb-run is not installed" >&2
        exit 77
    fi
    command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed (scripts/setup installs it)" >&2; exit 1; }
    framebuffer=$(mktemp -d)
    export TD_SMOKE_ON_DISPLAY=1 TD_SMOKE_SCREEN=$framebuffer/Xvfb_screen0
    status=0
    # -noreset: by default the server resets when its last client leaves (each xdotool call is one), and a client
    # connecting meanwhile is refused ("could not connect to display").
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset -fbdir $framebuffer" "$0" "$@" || status=$?
    rm -rf "$framebuffer"
    exit $status
fi

homes=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
    rm -rf "$homes"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -n "${home:-}" && -f "$home/app.log" ]] && cat "$home/app.log" >&2
    exit 1
}

# Makes $home a fresh home of its own (HOME and every XDG folder below it).
use_new_home() {
    home=$homes/$1
    export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
    export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# No session bus and no keyring: with the variable unset, a display would make the bus libraries start a bus of
# their own, whose keyring then waits on a prompt nobody sees.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$homes/no-session-bus"

# Waits up to $1 seconds for a visible window of the application whose whole title matches $2, other than those in
# $3; prints its id.
wait_for_window() {
    local limit=$1 title=$2 known=${3:-} id
    for ((i = 0; i < limit * 10; i++)); do
        kill -0 "$app_pid" 2>/dev/null || fail "the application ended before its window \"$title\" mapped"
        for id in $(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$title\$" 2>/dev/null); do
            [[ " $known " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Waits up to 10 s for the window $1 to be unmapped.
wait_for_unmap() {
    for ((i = 0; i < 100; i++)); do
        xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    fail "$2 stayed on screen"
}

# Reads a screen area (x y width height) of the framebuffer file $1: prints its number of colours and a fingerprint.
read_screen() {
    local reading
    reading=$("$area_colours" "$@") || fail "the screen could not be read"
    echo "$reading"
}

# Keeps the screen as it is now, for expect_painted to compare with.
keep_screen() {
    cp "$TD_SMOKE_SCREEN" "$homes/screen-before"
}

# Waits up to 10 s until the window $1 ($2 names it) is painted on the screen: where it lies the screen has more
# than one colour and differs from the screen keep_screen kept before the window came.
expect_painted() {
    local window=$1 what=$2 geometry area before now
    geometry=$(xdotool getwindowgeometry --shell "$window")
    area=("$(sed -n 's/^X=//p' <<<"$geometry")" "$(sed -n 's/^Y=//p' <<<"$geometry")"
        "$(sed -n 's/^WIDTH=//p' <<<"$geometry")" "$(sed -n 's/^HEIGHT=//p' <<<"$geometry")")
    before=$(read_screen "$homes/screen-before" "${area[@]}") || exit 1
    for ((i = 0; i < 100; i++)); do
        now=$(read_screen "$TD_SMOKE_SCREEN" "${area[@]}") || exit 1
        [[ ${now%% *} -gt 1 && "$now" != "$before" ]] && return 0
        sleep 0.1
    done
    fail "$what is not painted on the screen (${area[2]}x${area[3]} at ${area[0]},${area[1]}: one colour, or" \
        "what was there before)"
}

# Starts the application on the display with the home of use_new_home (the screen kept before).
start_application() {
    keep_screen
    QT_QPA_PLATFORM=xcb "$app" >"$home/app.log" 2>&1 &
    app_pid=$!
}

# The pointer waits in a corner no window reaches, so that its own picture never counts as a window's colours; the
# screen around it is one colour (the check can tell an unpainted area).
xdotool mousemove 1279 799
empty=$(read_screen "$TD_SMOKE_SCREEN" 0 0 200 200) || exit 1
[[ ${empty%% *} -eq 1 ]] || fail "the empty screen does not read as one colour"

# First start on an empty home: the set-up window, and the alert of Continue without a choice.
use_new_home first-start
start_application
set_up=$(wait_for_window 60 "Set up Tessarin Dadi") || fail "the set-up window never mapped"
expect_painted "$set_up" "the set-up window"
xdotool windowfocus --sync "$set_up"
keep_screen
xdotool key Return
alert=$(wait_for_window 30 "Tessarin Dadi") || fail "Continue without a choice showed no alert"
expect_painted "$alert" "the alert of the set-up window"
xdotool windowfocus --sync "$alert"
xdotool key Return
wait_for_unmap "$alert" "the alert of the set-up window"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# A later start on a home whose set-up is done with the password.
use_new_home set-up
env -u DISPLAY QT_QPA_PLATFORM=offscreen TD_JOURNEY="first start, no synchronisation, a password" "$journeys" >"$home/first.log" 2>&1 ||
    { cat "$home/first.log" >&2; fail "the first start could not be prepared"; }

start_application
lock_panel=$(wait_for_window 60 "Tessarin Dadi") || fail "the lock panel never mapped"
expect_painted "$lock_panel" "the lock panel"
xdotool windowfocus --sync "$lock_panel"
# A wrong password first: its alert, and after it the keyboard is back in the field, the wrong text selected.
xdotool type --delay 20 "Not-$password"
keep_screen
xdotool key Return
alert=$(wait_for_window 30 "Tessarin Dadi" "$lock_panel") || fail "a wrong password showed no alert"
expect_painted "$alert" "the alert of a wrong password"
xdotool windowfocus --sync "$alert"
xdotool key Return
wait_for_unmap "$alert" "the alert of a wrong password"
xdotool windowfocus --sync "$lock_panel"
xdotool type --delay 20 "$password"
keep_screen
xdotool key Return

main_window=$(wait_for_window 30 "Tessarin Dadi.*" "$lock_panel") || fail "the main window never mapped after the password"
expect_painted "$main_window" "the main window"
sleep 5
kill -0 "$app_pid" 2>/dev/null || fail "the application ended after its main window mapped"
xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tessarin Dadi' | grep -qx "$main_window" ||
    fail "the main window is no longer shown"

xdotool windowfocus --sync "$main_window"
xdotool key ctrl+q
status=0
for ((i = 0; i < 300; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Ctrl+Q did not end the application"
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "the application ended with status $status"
echo "PASS: the set-up window and its alert, the lock panel, its alert of a wrong password and the main window were" \
    "painted; the right password typed after the alert unlocked, the main window stayed, Ctrl+Q ended the" \
    "application with status 0"
