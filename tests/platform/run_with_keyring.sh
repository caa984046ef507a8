#!/bin/sh
# Runs one test of the Secret Service store in a throwaway environment, never against the caller's own keyring:
#   run_with_keyring.sh keyring <test binary> <test name>   a private session bus with an unlocked new keyring
#   run_with_keyring.sh no-bus <test binary> <test name>    no session bus at all
# HOME and XDG_RUNTIME_DIR point into a temporary folder that is removed afterwards. The test must have run and
# passed: a skipped or missing test fails here, so a broken set-up cannot pass unseen.
set -eu
mode=$1
binary=$2
test=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p -m 700 "$work/home" "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
out="$work/out"

case "$mode" in
keyring)
    for tool in dbus-run-session gnome-keyring-daemon; do
        command -v "$tool" >/dev/null || { echo "run_with_keyring: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    # The keyring's password comes on standard input; the daemon ends with the session bus.
    dbus-run-session -- sh -c '
        printf "%s" "throwaway keyring" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
        TD_SECRET_SERVICE_TEST=keyring "$1" --gtest_filter="$2"' sh "$binary" "$test" >"$out" 2>&1 || status=$?
    ;;
no-bus)
    TD_SECRET_SERVICE_TEST=no-bus "$binary" --gtest_filter="$test" >"$out" 2>&1 || status=$?
    ;;
*)
    echo "run_with_keyring: unknown mode $mode" >&2
    exit 2
    ;;
esac

cat "$out"
[ "${status:-0}" -eq 0 ] || exit "$status"
if grep -q "SKIPPED" "$out" || ! grep -q "PASSED  \] 1 test" "$out"; then
    echo "run_with_keyring: $test did not run and pass" >&2
    exit 1
fi
