#!/usr/bin/env bash
# A second start while the running utility hangs in an apply (held inside
# the library's apply call): the second instance finds the instance mutex,
# asks the first to open its window and ends with code 0 within its bound,
# although the first may not answer before the apply ends. Released, the
# apply ends, the link is up, the profile is recorded and the first
# instance's window is shown.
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

e2e_start_second /UI
[ "$e2e_status" -eq 0 ] || e2e_fail "the second instance ended with $e2e_status"
e2e_wait_log 'Instance mutex already exists'
[ "$(e2e_log_count 'Instance mutex already exists')" -eq 1 ] || e2e_fail "the first instance gave way"
e2e_ended "$first" && e2e_fail "the first instance ended"
e2e_simlogged 'hold: VantorWL_SetWLANStatus goes on' && e2e_fail "the apply did not hang"
e2e_shot second_ended

e2e_sim release || e2e_fail "release refused"
e2e_wait_simlog 'hold: VantorWL_SetWLANStatus goes on'
e2e_wait_simlog "link to 'OpenCafe'"
e2e_wait_setting "$E2E_HWID-*" LastProf Default
e2e_wait_window
e2e_shot first_shown

e2e_close
e2e_pass
