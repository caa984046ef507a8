#!/usr/bin/env bash
# The real executable on a real X display: on a home whose set-up is done (made by a journey of journey_tests), it
# starts under xvfb-run, the master password is typed into its lock panel with xdotool, and its main window must map
# and the process still run 5 s later; Ctrl+Q then ends it with status 0.
# Usage: real_executable_smoke.sh <tessarin-dadi> <journey_tests>
# Skips (77) only when xvfb-run is missing; anything else missing fails.
set -euo pipefail

app=$1
journeys=$2
password=Correct-Horse-7

if [[ "${TD_SMOKE_ON_DISPLAY:-}" != 1 ]]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "SKIP: xvfb-run is not installed" >&2
        exit 77
    fi
    command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed (scripts/setup installs it)" >&2; exit 1; }
    export TD_SMOKE_ON_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

home=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No session bus and no keyring: with the variable unset, a display would make the bus libraries start a bus of
# their own, whose keyring then waits on a prompt nobody sees.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-session-bus"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The first start, its set-up done with this password.
env -u DISPLAY QT_QPA_PLATFORM=offscreen TD_JOURNEY="first start, no synchronisation, a password" "$journeys" >"$home/first.log" 2>&1 ||
    { cat "$home/first.log" >&2; fail "the first start could not be prepared"; }

# Waits up to $1 seconds for a visible window named "Tessarin Dadi" other than those in $2; prints its id.
wait_for_window() {
    local limit=$1 known=${2:-} id
    for ((i = 0; i < limit * 10; i++)); do
        kill -0 "$app_pid" 2>/dev/null || fail "the application ended before its window mapped"
        for id in $(xdotool search --onlyvisible --pid "$app_pid" --name '^Tessarin Dadi$' 2>/dev/null); do
            [[ " $known " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

QT_QPA_PLATFORM=xcb "$app" >"$home/app.log" 2>&1 &
app_pid=$!

lock_panel=$(wait_for_window 60) || fail "the lock panel never mapped"
xdotool windowfocus --sync "$lock_panel"
xdotool type --delay 20 "$password"
xdotool key Return

main_window=$(wait_for_window 30 "$lock_panel") || fail "the main window never mapped after the password"
sleep 5
kill -0 "$app_pid" 2>/dev/null || fail "the application ended after its main window mapped"
xdotool search --onlyvisible --pid "$app_pid" --name '^Tessarin Dadi$' | grep -qx "$main_window" ||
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
[[ $status -eq 0 ]] || { cat "$home/app.log" >&2; fail "the application ended with status $status"; }
echo "PASS: the lock panel took the password, the main window stayed, Ctrl+Q ended the application with status 0"
