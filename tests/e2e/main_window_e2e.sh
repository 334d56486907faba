#!/usr/bin/env bash
# Starts Torvane with "/UI" under Xvfb on a private copy of the programs and a
# private world: the window comes up with the adapter attached; a second
# start brings the first forward and ends; vantorsim unplug and plug detach
# and attach the adapter; "/Close" ends it. Saves a screenshot of the main
# window into the build tree.
#   main_window_e2e.sh <bin dir> <screenshot dir>
set -uo pipefail
bin_src="$1"
shot_dir="$2"

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi

tmp="$(mktemp -d)"
pid=""
xvfb=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    # The X server is waited for: one still shutting down removes the socket
    # of the display a following run may already have taken.
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- debug log:"
    cat "$bin/Torvane.Log" 2>/dev/null
    exit 1
}
# Waits up to 40 s for a command to succeed.
wait_for() {
    for _ in $(seq 400); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
count() { grep -c -- "$1" "$bin/Torvane.Log" 2>/dev/null || true; }
# Counted anew on every try of wait_for.
logged() { [ "$(count "$1")" -ge "$2" ]; }

bin="$tmp/bin"
mkdir -p "$bin" "$tmp/run" "$tmp/config" "$tmp/home"
chmod 700 "$tmp/run"
for file in Torvane VantorWL.DLL default.scn vantorsim; do
    cp "$bin_src/$file" "$bin/" || fail "missing $file in $bin_src"
done
touch "$bin/Torvane.Log"
export VANTORSIM_STATE="$tmp/home/world.state" VANTORSIM_HOME="$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
unset VANTORSIM_SCENARIO TORVANE_WINVER QT_QPA_PLATFORM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
wait_for test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")"

main_window() { xwininfo -root -tree 2>/dev/null | grep '750x460' | awk '{print $1}' | head -1; }
window_viewable() {
    local id
    id="$(main_window)"
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'
}
window_hidden() { ! window_viewable; }

"$bin/Torvane" /UI &
pid=$!
wait_for window_viewable || fail "the main window did not come up"
wait_for logged 'Select Dev' 1 || fail "the adapter was not attached"
sleep 1 # first paint and status collection
mkdir -p "$shot_dir"
import -window root "$shot_dir/e2e_main.png" || fail "no screenshot"
echo "screenshot: $shot_dir/e2e_main.png"

# A second start asks the first to show itself and ends.
timeout 20 "$bin/Torvane"
[ $? -eq 0 ] || fail "the second start did not end with 0"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended on a second start"
cat "$bin"/Torvane*.Log | grep -q 'Instance mutex already exists' || fail "no hand-over logged"
window_viewable || fail "the window is not shown after a second start"

# Unplugging releases the adapter (the window hides: no /TrayIcon);
# plugging it back attaches it again.
hwid='USB\VID_0ACE&PID_1215'
"$bin/vantorsim" unplug "$hwid" >/dev/null || fail "vantorsim unplug failed"
wait_for logged 'CNICAdapter::~CNICAdapter()' 1 || fail "unplug did not detach"
wait_for window_hidden || fail "the window stayed after the release"
"$bin/vantorsim" plug "$hwid" >/dev/null || fail "vantorsim plug failed"
wait_for logged 'Select Dev' 2 || fail "plug did not attach"

timeout 20 "$bin/Torvane" /Close || fail "/Close failed"
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "/Close did not end the utility"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the utility ended with $status"
echo "PASS"
