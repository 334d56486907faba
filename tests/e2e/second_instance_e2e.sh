#!/usr/bin/env bash
# A second start while the running utility hangs in an apply: the apply is
# held inside the library's apply call, and the first instance's main thread
# waits for the library lock as well once the survey reads the start's scan
# (3 s after the attach), so it answers no other instance. The second start
# finds the instance mutex, asks the first to open its window, gives up
# waiting at its bound and ends with code 0; the first stays and stays
# hidden. Released, the apply ends, the profile is recorded and the first
# instance handles the request: its window is shown.
#   second_instance_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_scenario "$(dirname "$0")/survey.scn"
e2e_settings '[Setting]' 'InitConnect=1'
e2e_sim hold VantorWL_SetWLANStatus || e2e_fail "hold refused"
e2e_start # in the tray only: no window
first="$e2e_pid"
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'hold: VantorWL_SetWLANStatus waits'
e2e_window_hidden || e2e_fail "the window is shown without /UI"

# A device notice (skipped during an apply) tells when the first instance
# no longer answers: vantorsim then reached no instance within its bound.
first_hung() {
    e2e_bounded "$(e2e_bin_dir)/vantorsim" plug "$E2E_HWID" | grep -q 'notice sent to 0 running instances'
}
e2e_wait_for first_hung || e2e_fail "the first instance kept answering during the apply"

e2e_start_second /UI
[ "$e2e_status" -eq 0 ] || e2e_fail "the second instance ended with $e2e_status"
[ "$(e2e_log_count 'Instance mutex already exists')" -eq 1 ] || e2e_fail "no hand-over logged"
e2e_ended "$first" && e2e_fail "the first instance ended"
e2e_simlogged 'hold: VantorWL_SetWLANStatus goes on' && e2e_fail "the apply did not hang"
e2e_window_hidden || e2e_fail "a hung instance showed its window"
e2e_shot second_ended

e2e_sim release || e2e_fail "release refused"
e2e_wait_simlog 'hold: VantorWL_SetWLANStatus goes on'
e2e_wait_simlog "link to 'OpenCafe'"
e2e_wait_setting "$E2E_HWID-*" LastProf Default
e2e_wait_window
e2e_shot first_shown

e2e_close
e2e_pass
