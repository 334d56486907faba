#!/usr/bin/env bash
# Secured networks joined from the site survey through the wizard:
# Home-WPA2 with a wrong pass phrase stays down and the link page shows no
# link; with its pass phrase it links up and the last applied profile holds
# its SSID, WPA2-PSK and AES with the pass phrase only protected.
# Campus-8021X over PEAP with its login and the scenario's authority links
# up, with a wrong password it does not.
#   secured_networks_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

e2e_settings '[Setting]' 'InitConnect=0'
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)
fields=(330 190 260 150) # where the wizard pages have their fields
page=(155 116 595 317)
# The Site Survey tab: a new scan, the first row selected once it is read.
survey() {
    e2e_click_and_wait_change 437 82 "the Site Survey tab did not show" "${list[@]}"
    e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the survey's list was not filled"
}
# The wizard from a double click on a row.
open_row() {
    local before
    before="$(e2e_region "${list[@]}")"
    e2e_double_click 283 "$(e2e_list_row_y "$1")"
    e2e_wait_for e2e_region_not "${list[@]}" "$before" || e2e_fail "no wizard for row $1"
}
type_at() {
    e2e_click "$1" "$2"
    e2e_type "$3"
}
# Picks an item of a drop-down list: its popup opens with the current item
# over the box, the others 20 pixels apart.
pick() {
    e2e_click_and_wait_change 455 "$1" "the list at $1 did not open" "${fields[@]}"
    e2e_click_and_wait_change 455 "$2" "no item at $2" "${fields[@]}"
}
# Next to the summary, then Save, which from the survey applies at once.
save() {
    e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
    e2e_shot "$1_summary"
    e2e_click 591 362
}

# The link page with no link, as it first shows.
e2e_wait_log 'CNICAdapter::GetProfileList()'
unlinked="$(e2e_region "${page[@]}")"

e2e_click 437 82 # Site Survey tab
e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the survey's list was not filled"
# "SSID" twice (apart, not a double click): by name, ascending. The
# strongest network, Home-WPA2, stays selected on its row.
e2e_click 260 195
e2e_wait_for e2e_list_row_selected 5 || e2e_fail "the SSID column did not sort"
e2e_click 306 195
e2e_wait_for e2e_list_row_selected 2 || e2e_fail "the SSID column did not turn"
e2e_shot survey_by_name # Campus-8021X, CoffeeHouse, Home-WPA2, ...

# Home-WPA2, a wrong pass phrase: no link, and the link page shows none.
open_row 2
type_at 455 231 'wrong horse battery'
e2e_shot wpa_wrong
save wpa_wrong
e2e_wait_simlog "no link to 'Home-WPA2': pre-shared key differs"
# The library took the settings, so they are the user's last choice even
# though the link stays down.
e2e_wait_setting LastApplyProf Ssid1 Home-WPA2
e2e_wait_for e2e_region_is "${page[@]}" "$unlinked" || e2e_fail "the link page shows a link"
e2e_shot wpa_wrong_no_link
[ "$(e2e_simlog_count "link to 'Home-WPA2' (")" -eq 0 ] || e2e_fail "linked with a wrong phrase"

# Home-WPA2 with its pass phrase.
survey
open_row 2
type_at 455 231 'correct horse battery'
save wpa
e2e_wait_simlog "link to 'Home-WPA2' ("
e2e_wait_setting LastApplyProf Ssid1 Home-WPA2
e2e_shot wpa_linked
# WPA2-PSK (6) with AES (2); the pass phrase only in its protected form.
[ "$(e2e_setting LastApplyProf EncryptionMethod)" = 6 ] || e2e_fail "not stored as WPA2-PSK"
[ "$(e2e_setting LastApplyProf WPAEncryptionType)" = 2 ] || e2e_fail "not stored with AES"
[ -n "$(e2e_setting LastApplyProf WPAPassphrase)" ] || e2e_fail "no protected pass phrase"
! grep -qF 'correct horse' "$(e2e_settings_file)" || e2e_fail "the pass phrase is stored as text"

# Campus-8021X over PEAP, the authority "Campus Root CA", alice's login.
campus() {
    local certs
    certs="$(e2e_log_count 'CNICAdapter::GetCertificateList()')"
    survey
    open_row 0
    e2e_wait_log 'CNICAdapter::GetCertificateList()' $((certs + 2)) # personal and authorities
    pick 207 227 # Authentication Type: TLS, PEAP, TTLS
    pick 279 299 # Server CA: Trust Any, Campus Root CA, Example Public CA
    type_at 455 231 alice
    type_at 455 255 "$1"
    e2e_shot "$2"
    save "$2"
}
campus 'wonderland!' dot1x_wrong
e2e_wait_simlog "no link to 'Campus-8021X': wrong password"
e2e_shot dot1x_wrong_no_link
[ "$(e2e_simlog_count "link to 'Campus-8021X' (")" -eq 0 ] || e2e_fail "linked with a wrong password"

campus wonderland dot1x
e2e_wait_simlog "link to 'Campus-8021X' ("
e2e_wait_setting LastApplyProf Ssid1 Campus-8021X
e2e_shot dot1x_linked
[ "$(e2e_setting LastApplyProf ValidateServerCert)" = 1 ] || e2e_fail "the authority is not checked"
! grep -qF wonderland "$(e2e_settings_file)" || e2e_fail "the password is stored as text"

e2e_close
e2e_pass
