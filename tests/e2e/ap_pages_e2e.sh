#!/usr/bin/env bash
# The AP pages driven like a user under a private Xvfb: switch to AP mode,
# see the soft access point's stations, reject one with the MAC filter,
# change the SSID, and find both kept after a restart.
#   ap_pages_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_settings '[Setting]' 'EnableSoftAP=1' \
    '[FormMain_Visible]' 'BtnSoftAP=1' 'LbSoftAP=1' 'BtnStation=1' 'LbStation=1'
settings="$(e2e_settings_file)"

# The library's station list, as last handed out, is exactly $1.
stations_are() {
    [ "$(grep 'AP stations:' "$VANTORSIM_LOG" 2>/dev/null | tail -1 | sed 's/.*AP stations://')" = "$1" ]
}
# Waits until the library handed the list out once more: the page has had
# a status collection with it.
wait_one_more_station_list() {
    e2e_wait_simlog 'AP stations:' $(($(e2e_simlog_count 'AP stations:') + 1))
}
has_setting() { grep -q -- "$1" "$settings"; }
# The section "LastApplyProf" holds the line $1.
last_applied() { sed -n '/^\[LastApplyProf\]/,/^\[/p' "$settings" | grep -q -- "$1"; }
# Page coordinates: the pages lie at (155, 116) in the window.
click_page() { e2e_click $((155 + $1)) $((116 + $2)); }

start() {
    e2e_start /UI
    e2e_wait_window
    e2e_wait_log 'Select Dev' "$1"
}

laptop="00:1B:63:A1:02:03"
phone="00:23:12:5C:7F:40"
printer="00:00:48:B2:19:E6"

start 1
# AP mode button; the AP profile is applied and its stations come.
e2e_click 28 368
e2e_wait_for has_setting 'OperateMode=1' || e2e_fail "AP mode was not stored"
e2e_wait_log 'Connect last => ' 1
e2e_wait_for stations_are " $laptop $phone $printer" || e2e_fail "the three stations were not listed"
wait_one_more_station_list
e2e_shot info

# MAC filter tab: reject the phone. The filter type's drop-down list and the
# address field take the keys where the focus is.
e2e_click 562 99
click_page 248 81 # filter type list
xdotool key Down Down Return || e2e_fail "keys on the filter type list"
click_page 264 105 # first address
xdotool key Home || e2e_fail "Home in the address"
xdotool type --delay 50 "0023125C7F40" || e2e_fail "typing the address"
e2e_shot filter
click_page 446 271 # Save
e2e_wait_for last_applied 'APMacFilterMode=2' || e2e_fail "the filter was not applied"
grep -iq 'APMacFilter0=.*0023125C7F40' "$settings" || e2e_fail "the address was not kept"
e2e_wait_for stations_are " $laptop $printer" || e2e_fail "the rejected station is still listed"
wait_one_more_station_list
e2e_shot info_filtered

# Configuration tab: a new SSID.
e2e_click 437 99
click_page 216 86 # SSID
xdotool key ctrl+a || e2e_fail "ctrl+a in the SSID"
xdotool type --delay 50 "Torvane_E2E" || e2e_fail "typing the SSID"
click_page 456 258 # Save
e2e_wait_for last_applied 'Ssid1=Torvane_E2E' || e2e_fail "the SSID was not applied"
e2e_shot config
e2e_close

# After a restart the stored AP profile comes back and is applied again.
sed -i '/^\[LastApplyProf\]/,$d' "$settings"
start 2
e2e_wait_log 'Connect last => ' 2
e2e_wait_for last_applied 'Ssid1=Torvane_E2E' || e2e_fail "the SSID was not kept"
e2e_wait_for last_applied 'APMacFilterMode=2' || e2e_fail "the filter was not kept"
e2e_close
e2e_pass
