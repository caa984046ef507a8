#!/bin/bash
# Runs a test with a service discovery daemon of its own, in a private mount and network namespace: nothing it
# announces leaves the machine, and the machine's own daemon (if any) is not touched.
#   run_in_netns.sh <test binary> <gtest filter>
# The namespace has only the loopback interface, up with multicast and a route for the multicast group; /run is a
# fresh tmpfs holding a system bus and the daemon. A step that cannot be set up (no namespace rights, no daemon
# installed) skips the test with exit code 77 and a message naming the step; the test itself must have run and
# passed otherwise.
set -u
binary=$1
filter=$2
skip=77

if [ "$(id -u)" -ne 0 ] && [ "${TD_NETNS_INSIDE:-}" != 1 ]; then
    echo "run_in_netns: skipped: a private network namespace needs root"
    exit $skip
fi

if [ "${TD_NETNS_INSIDE:-}" != 1 ]; then
    for tool in unshare ip dbus-daemon avahi-daemon avahi-browse; do
        command -v "$tool" >/dev/null || { echo "run_in_netns: skipped: $tool is missing (scripts/setup installs it)"; exit $skip; }
    done
    id avahi >/dev/null 2>&1 || { echo "run_in_netns: skipped: the avahi user is missing"; exit $skip; }
    TD_NETNS_INSIDE=1 exec unshare -m -n --propagation private "$0" "$@" || {
        echo "run_in_netns: skipped: unshare could not make the namespace"
        exit $skip
    }
fi

step() {
    "$@" >/dev/null 2>&1 || { echo "run_in_netns: skipped: step failed: $*"; exit $skip; }
}
step mount -t tmpfs tmpfs /run
step mkdir -p /run/dbus /run/avahi-daemon
step ip link set lo up multicast on
step ip route add 224.0.0.0/4 dev lo
dbus-daemon --system --fork --print-pid >/run/td-bus.pid 2>/dev/null || { echo "run_in_netns: skipped: step failed: dbus-daemon --system"; exit $skip; }
# The bus and the daemon end with the test, never outliving the namespace's last user.
trap 'avahi-daemon --kill >/dev/null 2>&1; kill "$(cat /run/td-bus.pid)" 2>/dev/null' EXIT
step avahi-daemon --no-drop-root --no-chroot --no-rlimits --daemonize
# The daemon answers once it has registered on the bus; a few tenths of a second.
for _ in $(seq 1 50); do
    avahi-daemon --check 2>/dev/null && avahi-browse -at -p >/dev/null 2>&1 && break
    sleep 0.1
done
avahi-browse -at -p >/dev/null 2>&1 || { echo "run_in_netns: skipped: step failed: the daemon did not come up"; exit $skip; }

TD_NETNS_TEST=1 "$binary" --gtest_filter="$filter"
