#!/usr/bin/env bash
# The AP pages driven like a user under a private Xvfb: switch to AP mode,
# see the soft access point's stations, reject one with the MAC filter,
# change the SSID, and find both kept after a restart.
#   ap_pages_e2e.sh <bin dir> <screenshot dir>
set -uo pipefail
bin_src="$1"
shot_dir="$2"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi

tmp="$(mktemp -d)"
pid=""
xvfb=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- settings:"
    cat "$bin/Torvane.bin" 2>/dev/null
    echo "--- library log (last lines):"
    tail -20 "$tmp/sim.log" 2>/dev/null
    echo "--- debug log (last lines):"
    tail -40 "$bin/Torvane.Log" 2>/dev/null
    exit 1
}
# Waits up to 60 s for a command to succeed (a bound against a hang only).
wait_for() {
    for _ in $(seq 600); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }
logged() { [ "$(count "$1" "$bin/Torvane.Log")" -ge "$2" ]; }
# The library's station list, as last handed out, is exactly $1.
stations_are() { [ "$(grep 'AP stations:' "$tmp/sim.log" 2>/dev/null | tail -1 | sed 's/.*AP stations://')" = "$1" ]; }
setting() { grep -q -- "$1" "$bin/Torvane.bin"; }
# The section "LastApplyProf" holds the line $1.
last_applied() { sed -n '/^\[LastApplyProf\]/,/^\[/p' "$bin/Torvane.bin" | grep -q -- "$1"; }

bin="$tmp/bin"
mkdir -p "$bin" "$tmp/run" "$tmp/config" "$tmp/home" "$shot_dir"
chmod 700 "$tmp/run"
for file in Torvane VantorWL.DLL default.scn vantorsim; do
    cp "$bin_src/$file" "$bin/" || fail "missing $file in $bin_src"
done
touch "$bin/Torvane.Log"
cat >"$bin/Torvane.bin" <<'INI'
[Setting]
EnableSoftAP=1
[FormMain_Visible]
BtnSoftAP=1
LbSoftAP=1
BtnStation=1
LbStation=1
INI
export VANTORSIM_STATE="$tmp/home/world.state" VANTORSIM_HOME="$tmp/home"
export VANTORSIM_LOG="$tmp/sim.log"
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
unset VANTORSIM_SCENARIO TORVANE_WINVER QT_QPA_PLATFORM

source "$(dirname "$0")/xvfb.sh"
e2e_start_xvfb "$tmp"
started=$?
xvfb="${e2e_xvfb:-}"
[ "$started" = 0 ] || fail "Xvfb did not start"

window=""
main_window() { xwininfo -root -tree 2>/dev/null | grep '750x460' | awk '{print $1}' | head -1; }
window_viewable() {
    window="$(main_window)"
    [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable'
}
# A click at window coordinates.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Page coordinates: the pages lie at (155, 116) in the window.
click_page() { click $((155 + $1)) $((116 + $2)); }
shot() { import -window root "$shot_dir/e2e_ap_$1.png" || fail "no screenshot"; }

start() {
    "$bin/Torvane" /UI &
    pid=$!
    wait_for window_viewable || fail "the main window did not come up"
    wait_for logged 'Select Dev' "$1" || fail "the adapter was not attached"
}
stop() {
    timeout 20 "$bin/Torvane" /Close || fail "/Close failed"
    wait "$pid"
    pid=""
}

laptop="00:1B:63:A1:02:03"
phone="00:23:12:5C:7F:40"
printer="00:00:48:B2:19:E6"

start 1
# AP mode button; the AP profile is applied and its stations come.
click 28 368
wait_for setting 'OperateMode=1' || fail "AP mode was not stored"
wait_for logged 'Connect last => ' 1 || fail "the AP profile was not applied"
wait_for stations_are " $laptop $phone $printer" || fail "the three stations were not listed"
sleep 2.5 # one more status collection: the page shows them
shot info

# MAC filter tab: reject the phone.
click 562 99
click_page 248 81 # filter type list
xdotool key Down Down Return
click_page 264 105 # first address
xdotool key Home
xdotool type --delay 50 "0023125C7F40"
shot filter
click_page 446 271 # Save
wait_for last_applied 'APMacFilterMode=2' || fail "the filter was not applied"
grep -iq 'APMacFilter0=.*0023125C7F40' "$bin/Torvane.bin" || fail "the address was not kept"
wait_for stations_are " $laptop $printer" || fail "the rejected station is still listed"
sleep 2.5
shot info_filtered

# Configuration tab: a new SSID.
click 437 99
click_page 216 86 # SSID
xdotool key ctrl+a
xdotool type --delay 50 "Torvane_E2E"
click_page 456 258 # Save
wait_for last_applied 'Ssid1=Torvane_E2E' || fail "the SSID was not applied"
shot config
stop

# After a restart the stored AP profile comes back and is applied again.
sed -i '/^\[LastApplyProf\]/,$d' "$bin/Torvane.bin"
start 2
wait_for logged 'Connect last => ' 2 || fail "the AP profile was not applied after the restart"
wait_for last_applied 'Ssid1=Torvane_E2E' || fail "the SSID was not kept"
wait_for last_applied 'APMacFilterMode=2' || fail "the filter was not kept"
stop
echo "PASS"
