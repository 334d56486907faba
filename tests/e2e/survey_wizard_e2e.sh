#!/usr/bin/env bash
# The site survey and the profile wizard: a double click on the WEP network
# opens the wizard on its WEP page and Exit brings the survey back with its
# list as it was; the network then joins with the keys made from its pass
# phrase (the pass phrase never stored). On the profile page Add, a name and
# Exit leave the stored profile list as it was.
#   survey_wizard_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

# No automatic connection at start: the only link is the one made here.
e2e_settings '[Setting]' 'InitConnect=0'
section="$E2E_HWID-*"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)
fields=(330 190 230 130) # where the wizard pages have their fields
row_unselected() { ! e2e_list_row_selected "$1"; }
pointer_away() { xdotool mousemove --window "$(e2e_window)" 700 445; }
# Clicks at x y and waits until the region changed.

e2e_click 437 82 # Site Survey tab: a scan, read 3 s later, the first row selected
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the survey's list was not filled"
# "SSID" sorts by name, descending: Warehouse-WEP64 first; the strongest
# network, selected, moves down.
e2e_click 283 195
e2e_wait_for row_unselected 0 || e2e_fail "the SSID column did not sort"
e2e_click 283 "$(e2e_list_row_y 0)"
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "Warehouse-WEP64 was not selected"
pointer_away
kept="$(e2e_region "${list[@]}")"
e2e_shot survey_sorted

e2e_double_click 283 "$(e2e_list_row_y 0)"
e2e_wait_for e2e_region_not "${list[@]}" "$kept" || e2e_fail "the double click opened nothing"
e2e_shot wep_page
e2e_click 657 362 # Exit
e2e_wait_for e2e_region_is "${list[@]}" "$kept" || e2e_fail "Exit did not bring back the list"
e2e_shot survey_kept
[ "$(e2e_log_count 'CNICAdapter::DoConnect()')" -eq 0 ] || e2e_fail "Exit applied something"

# Again, and through: the WEP page makes the keys from the pass phrase.
e2e_double_click 283 "$(e2e_list_row_y 0)"
e2e_wait_for e2e_region_not "${list[@]}" "$kept" || e2e_fail "the double click opened nothing"
key=(361 293 188 21) # the transmit key's edit
empty_key="$(e2e_region "${key[@]}")"
e2e_click 455 255 # Pass Phrase
e2e_type 'badpw'
e2e_wait_for e2e_region_not "${key[@]}" "$empty_key" || e2e_fail "no keys from the pass phrase"
e2e_shot wep_keys
e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
e2e_shot summary
e2e_click 591 362 # Save: from the survey it applies at once
e2e_wait_simlog "link to 'Warehouse-WEP64' ("
e2e_wait_setting LastApplyProf Ssid1 Warehouse-WEP64
e2e_shot wep_linked
! grep -qF badpw "$(e2e_settings_file)" || e2e_fail "the pass phrase was stored"

# The profile page: Add, a name, Exit.
order() { grep -E '^(ProfCount|Prof[0-9]+)=' "$(e2e_settings_file)"; }
stored="$(order)"
adds="$(e2e_log_count 'CNICAdapter::AddProfile()')" # the default profiles at start
[ -n "$stored" ] || e2e_fail "no profile order in the settings"
e2e_click_and_wait_change 562 82 "the Profile tab did not show the list" "${list[@]}"
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the profile list has no selected row"
pointer_away
profiles="$(e2e_region "${list[@]}")"
e2e_shot profile_list
e2e_click_and_wait_change 311 373 "Add did not open the wizard" "${list[@]}"
e2e_click 353 201 # Profile Name
e2e_key ctrl+a
e2e_type 'Scratch'
e2e_shot named
e2e_click 443 373 # Exit
e2e_wait_for e2e_region_is "${list[@]}" "$profiles" || e2e_fail "Exit did not bring back the list"
e2e_shot profile_list_kept
[ "$(order)" = "$stored" ] || e2e_fail "the stored profile list changed: $(order)"
[ "$(e2e_log_count 'CNICAdapter::AddProfile()')" -eq "$adds" ] || e2e_fail "Exit stored a profile"

e2e_close
e2e_pass
