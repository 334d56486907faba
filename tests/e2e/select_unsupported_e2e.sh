#!/usr/bin/env bash
# A network whose security code has no profile mapping (5) is refused alike
# by the wizard's Select and by the survey's Connect, with the same message:
# the profile made in the wizard keeps the SSID typed and is stored without
# that network, and nothing joins it.
#   select_unsupported_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

e2e_scenario "$(dirname "$0")/wizard.scn"
e2e_settings '[Setting]' 'InitConnect=0'
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'CNICAdapter::GetProfileList()'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)   # the profile list's rows, the survey's
fields=(330 190 230 130) # where the wizard pages have their fields
refusal='The security of this network is not supported.'
next() { e2e_click_and_wait_change 591 362 "$1" "${fields[@]}"; }
# The stored profiles (the library's records) that hold a text.
stored_with() { grep -l -a -F -- "$1" "$HOME"/profiles/*/*.prf 2>/dev/null; }

# Add: a name and an SSID typed, then Odd-Security (the first row of the
# page's scan list, by name) and Select.
e2e_add_profile 'Guarded'
e2e_click 353 222 # SSID
e2e_key ctrl+a
e2e_type 'Garden'
e2e_pick_scan_row 0 Odd-Security
e2e_click 685 349 # Select
e2e_wait_box 30 "$refusal"
e2e_shot select_refused
e2e_box_ok

# On through the wizard: Save stores what was typed.
e2e_click_and_wait_change 377 373 "Next did not show the security page" "${fields[@]}"
e2e_shot security
next "Next did not show the band page"
next "Next did not show the summary"
e2e_save_later
e2e_shot stored
guarded="$(stored_with Guarded)"
[ -n "$guarded" ] || e2e_fail "Guarded was not stored"
grep -q -a -F Garden "$guarded" || e2e_fail "Guarded lost the SSID typed"
[ -z "$(stored_with Odd-Security)" ] || e2e_fail "a stored profile took Odd-Security"

# The survey's Connect on the same network: the same message, no join.
e2e_click_and_wait_change 437 82 "the Site Survey tab did not show" "${list[@]}"
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the survey's list was not filled"
e2e_shot survey # strongest first: Odd-Security
applies="$(e2e_log_count 'CNICAdapter::DoConnect()')"
e2e_click 438 373 # Connect
e2e_wait_box 30 "$refusal" 2
e2e_shot connect_refused
e2e_box_ok
[ "$(e2e_log_count 'CNICAdapter::DoConnect()')" -eq "$applies" ] || e2e_fail "Connect applied"
[ "$(e2e_log_count 'ShowMsgBox(')" -eq 2 ] || e2e_fail "another message was shown"
[ "$(e2e_simlog_count "'Odd-Security'")" -eq 0 ] || e2e_fail "the library was asked to join it"
e2e_close
e2e_pass
