#!/usr/bin/env bash
# One request from the user to the launcher's restart: a scan on the site
# survey, Home-WPA2 (WPA2-PSK) opened with a double click, which starts the
# wizard on its pass-phrase page; the pass phrase typed, Next, Save. The
# library links up, the link page shows it (its labels are read by the twin,
# tests/twin/SurveyToServiceTwinTest.cpp), and the settings hold it as the
# last applied profile; a profile picked on the survey is applied, never
# stored, so the profile order and "LastProf" stay as they were. Then the
# utility ends and starts again as the launcher starts it, with "/Service":
# no window, and the same network joined again from the last applied
# profile.
#   survey_to_service_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

e2e_settings '[Setting]' 'InitConnect=0'
section="$E2E_HWID-*"
linked="link to 'Home-WPA2' ("
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'CNICAdapter::GetProfileList()'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)
fields=(330 190 260 150) # where the wizard pages have their fields
page=(155 116 595 317)
# The keys of the last applied profile but its secrets, whose protected
# form is new at every write.
applied_profile() {
    awk '/^\[/ { inside = ($0 == "[LastApplyProf]"); next } inside' "$(e2e_settings_file)" |
        grep -vE '^(PassPhrase|WEPKey[1-4]|WPAPassphrase|LoginPassword|NI_strLoginPsw)='
}
# The profiles the library stores, one file each.
stored_profiles() { find "$VANTORSIM_HOME/profiles" -name '*.prf' 2>/dev/null | wc -l; }

unlinked="$(e2e_region "${page[@]}")"
stored="$(stored_profiles)"
[ "$(e2e_setting "$section" ProfCount)" = 1 ] || e2e_fail "no default profile at start"

e2e_click 437 82 # Site Survey tab: a scan, read 3 s later, the first row selected
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the survey's list was not filled"
# "SSID" twice (apart, not a double click): by name, ascending, so that
# Home-WPA2 is the third row whatever the signals do.
e2e_click 260 195
e2e_wait_for e2e_list_row_selected 5 || e2e_fail "the SSID column did not sort"
e2e_click 306 195
e2e_wait_for e2e_list_row_selected 2 || e2e_fail "the SSID column did not turn"
e2e_shot survey_by_name

before="$(e2e_region "${list[@]}")"
e2e_double_click 283 "$(e2e_list_row_y 2)"
e2e_wait_for e2e_region_not "${list[@]}" "$before" || e2e_fail "the double click opened nothing"
e2e_shot pass_phrase_page
e2e_click 455 231 # the pass phrase: the wizard starts on it
e2e_type 'correct horse battery'
e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
e2e_shot summary
e2e_click 591 362 # Save: from the survey it applies at once
e2e_wait_simlog "$linked"
e2e_wait_setting LastApplyProf Ssid1 Home-WPA2
e2e_wait_for e2e_region_not "${page[@]}" "$unlinked" || e2e_fail "the link page shows no link"
e2e_shot linked

# Applied as the unsaved editing profile: WPA2-PSK with AES, the pass phrase
# protected; nothing stored, no "LastProf".
for expected in 'ProfileName=(EditingProfile)' EncryptionMethod=6 WPAEncryptionType=2; do
    [ "$(e2e_setting LastApplyProf "${expected%%=*}")" = "${expected#*=}" ] ||
        e2e_fail "LastApplyProf $expected: $(e2e_setting LastApplyProf "${expected%%=*}")"
done
! grep -qF 'correct horse' "$(e2e_settings_file)" || e2e_fail "the pass phrase is stored as text"
[ "$(e2e_setting "$section" ProfCount)" = 1 ] || e2e_fail "the profile order changed"
[ "$(e2e_setting "$section" Prof0)" = Default ] || e2e_fail "the profile order changed"
[ -z "$(e2e_setting "$section" LastProf)" ] || e2e_fail "an unsaved profile named the last one"
[ "$(stored_profiles)" = "$stored" ] || e2e_fail "the survey's profile was stored"
[ "$(e2e_simlog_count "$linked")" -eq 1 ] || e2e_fail "joined more than once"
e2e_close

# The launcher's start: "/Service" alone.
applied="$(applied_profile)"
e2e_start /Service
e2e_wait_log 'Param(1) /Service'
e2e_wait_log 'Select Dev' 2
e2e_wait_simlog "$linked" 2
e2e_wait_log 'CNICAdapter::DoConnect()' 2
e2e_window_hidden || e2e_fail "the service start showed the window"
e2e_shot service_linked
[ "$(applied_profile)" = "$applied" ] ||
    e2e_fail "the last applied profile came back different"
[ "$(stored_profiles)" = "$stored" ] || e2e_fail "the service start stored a profile"
e2e_close
e2e_pass
