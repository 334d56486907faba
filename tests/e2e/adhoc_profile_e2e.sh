#!/usr/bin/env bash
# An ad-hoc profile made in the wizard: Add, the name "Party", the cell
# LAN-Party taken from the page's own scan list with Select, 802.11g on
# channel 6, no security, Save and Activate now: the library joins the cell
# and "LastProf" names the profile. After a restart the profile is in the
# stored order, listed, and connected as the last one.
#   adhoc_profile_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

e2e_settings '[Setting]' 'InitConnect=0'
section="$E2E_HWID-*"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'CNICAdapter::GetProfileList()'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)   # the profile list's rows
fields=(330 190 260 150) # where the wizard pages have their fields

e2e_add_profile 'Party'
# The page's scan list, by name: LAN-Party is its fifth row.
e2e_pick_scan_row 4 LAN-Party
e2e_click 685 349 # Select: SSID and ad hoc from the cell
e2e_shot party_selected
channels="$(e2e_log_count 'CNICAdapter::GetAllowedCh()')"
e2e_click 377 373 # Next: ad hoc goes to the band and channel page
e2e_wait_log 'CNICAdapter::GetAllowedCh()' $((channels + 1))
e2e_shot adhoc_mode # 802.11g, channel 6: the cell's, taken by Select
e2e_click_and_wait_change 591 362 "Next did not show the security page" "${fields[@]}"
e2e_shot no_security
e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
e2e_shot summary
adds="$(e2e_log_count 'CNICAdapter::AddProfile()')"
e2e_click 591 362 # Save
e2e_wait_log 'CNICAdapter::AddProfile()' $((adds + 1))
e2e_shot saved
e2e_click 393 334 # Activate Now
e2e_wait_simlog "link to 'LAN-Party' ("
e2e_wait_setting "$section" LastProf Party
e2e_wait_setting LastApplyProf Ssid1 LAN-Party
e2e_shot linked
# Ad hoc (0) on 802.11g (3), channel 6, no security (0).
for expected in NetworkMode=0 AdHocBand=3 Channel=6 EncryptionMethod=0; do
    [ "$(e2e_setting LastApplyProf "${expected%=*}")" = "${expected#*=}" ] ||
        e2e_fail "LastApplyProf $expected: $(e2e_setting LastApplyProf "${expected%=*}")"
done
[ "$(e2e_simlog_count 'started cell')" -eq 0 ] || e2e_fail "a new cell instead of LAN-Party"
e2e_close

# A restart: the stored order names Party, the list shows it, and Party is
# connected as the last profile.
sed -i 's/^InitConnect=0$/InitConnect=1/' "$(e2e_settings_file)"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Connect last => Party'
e2e_wait_simlog "link to 'LAN-Party' (" 2
count="$(e2e_setting "$section" ProfCount)"
names=""
for ((i = 0; i < count; i++)); do names+="$(e2e_setting "$section" "Prof$i");"; done
case ";$names" in *";Party;"*) ;; *) e2e_fail "Party is not in the stored order: $names" ;; esac
e2e_click_and_wait_change 562 82 "the Profile tab did not show" "${list[@]}"
e2e_shot listed_after_restart

e2e_close
e2e_pass
