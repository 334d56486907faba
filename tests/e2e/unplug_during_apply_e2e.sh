#!/usr/bin/env bash
# The adapter pulled out while a profile is being applied, and plugged in
# again. The apply (the survey's Connect) is held inside the library's apply
# call; the device notice that comes meanwhile is skipped. Released, the
# apply ends (the library refuses it: no adapter), the lock is given back,
# the detection after the apply releases the adapter, and the plug attaches
# it again. The release hides the window; a second start opens it, and the
# survey's scan and Connect, which need the library lock, work again.
#   unplug_during_apply_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_scenario "$(dirname "$0")/survey.scn"
e2e_settings '[Setting]' 'InitConnect=0'
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'

# Connect does nothing until the survey has read its scan; once it has, the
# main thread needs the library no more while the apply runs.
e2e_sim hold VantorWL_SetWLANStatus || e2e_fail "hold refused"
e2e_click 437 82 # Site Survey tab
held() {
    e2e_click 438 373
    e2e_simlogged 'hold: VantorWL_SetWLANStatus waits'
}
e2e_wait_for held || e2e_fail "Connect did not start an apply"
e2e_wait_log 'CNICAdapter::DoConnect()'
e2e_shot apply_held

e2e_sim unplug "$E2E_HWID" || e2e_fail "unplug refused"
# The notice was handled before vantorsim returned: skipped, no detection.
e2e_wait_log 'Skip WM_DEVICECHANGE'
[ "$(e2e_log_count 'CNICAdapter::~CNICAdapter()')" -eq 0 ] ||
    e2e_fail "the adapter was released while the apply held the lock"

e2e_sim release || e2e_fail "release refused"
e2e_wait_simlog 'hold: VantorWL_SetWLANStatus goes on'
e2e_wait_simlog 'apply refused: no adapter'
# The detection that follows the apply finds no adapter and releases it.
e2e_wait_log 'available device 0'
e2e_wait_log 'CNICAdapter::~CNICAdapter()'
e2e_wait_for e2e_window_hidden || e2e_fail "the window stayed without an adapter"
[ -z "$(e2e_setting "$E2E_HWID-*" LastProf)" ] || e2e_fail "a refused apply was recorded"
[ "$(e2e_simlog_count "link to 'OpenCafe'")" -eq 0 ] || e2e_fail "a link without an adapter"

e2e_sim plug "$E2E_HWID" || e2e_fail "plug refused"
e2e_wait_log 'Select Dev' 2
e2e_start_second /UI
[ "$e2e_status" -eq 0 ] || e2e_fail "the second start ended with $e2e_status"
e2e_wait_window
e2e_shot attached_again

e2e_click 437 82 # Site Survey tab: a new scan, read 3 s later
connect_open() {
    e2e_click 438 373
    e2e_simlogged "link to 'OpenCafe'"
}
e2e_wait_for connect_open || e2e_fail "Connect after the plug did not link"
e2e_wait_log 'CNICAdapter::DoConnect()' 2
e2e_shot connected_after_plug

e2e_close
e2e_pass
