#!/usr/bin/env bash
# A profile whose name and SSID are made to break a settings file: the
# escape marker and its %-escapes, a section header, "=", ";", "#", quotes
# at both ends and a blank after the opening quote, each exactly 32 bytes,
# typed into the wizard's edits, which take no 33rd byte. Saved, activated (the library joins a network of exactly that SSID),
# and after a restart listed, connected as the last profile and read back
# from the settings file byte for byte. Carriage return, line feed, a tab
# and bytes that are no UTF-8 cannot be typed, and xdotool types characters
# beyond ASCII only now and then; the twin gives those to the same edits
# (tests/twin/HostileProfileTwinTest.cpp).
#   hostile_profile_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

name='@esc:%0D%0A[LastApplyProf]=x;#%%'
ssid='" [Prof0]=Default ; x=%41 abcde"'
[ "$(printf '%s' "$name" | wc -c)" -eq 32 ] && [ "$(printf '%s' "$ssid" | wc -c)" -eq 32 ] ||
    e2e_fail "the test's texts are not 32 bytes"

e2e_settings '[Setting]' 'InitConnect=0'
section="$E2E_HWID-*"
e2e_sim add-ap "$ssid" Channel=6 Signal=-45 || e2e_fail "no network '$ssid'"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'CNICAdapter::GetProfileList()'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)   # the profile list's rows
fields=(330 190 260 150) # where the wizard pages have their fields
# A settings value as the program reads it: the marked form ("@esc:" and
# %XX escapes) decoded.
value() {
    local v
    v="$(e2e_setting "$1" "$2")"
    case "$v" in
    @esc:*)
        v="${v#@esc:}"
        v="${v//\\/\\\\}"
        printf '%b' "$(printf '%s' "$v" | sed 's/%\([0-9A-Fa-f][0-9A-Fa-f]\)/\\x\1/g')"
        ;;
    *) printf '%s' "$v" ;;
    esac
}
expect_value() {
    [ "$(value "$1" "$2")" = "$3" ] || e2e_fail "[$1] $2 is '$(value "$1" "$2")', not '$3'"
}
# Every line of the settings file is a section header, a key, a comment or
# empty; the sections are the program's own, each once.
settings_intact() {
    local file
    file="$(e2e_settings_file)"
    ! grep -vE '^(\[[^]]*\]|[^]=;#[]+=.*|[;#].*|)$' "$file" || e2e_fail "a stray line in the settings"
    [ -z "$(grep '^\[' "$file" | sort | uniq -d)" ] || e2e_fail "a section twice"
    [ "$(grep -c '^\[LastApplyProf\]$' "$file")" -le 1 ] || e2e_fail "LastApplyProf twice"
    [ -z "$(grep '^\[' "$file" | grep -vF -e '[Setting]' -e "[$E2E_HWID-9999]" \
        -e '[LastApplyProf]')" ] || e2e_fail "a section the program does not write"
}

e2e_click_and_wait_change 562 82 "the Profile tab did not show" "${list[@]}"
e2e_click_and_wait_change 311 373 "Add did not open the wizard" "${list[@]}"
e2e_click 353 201 # Profile Name: a 33rd byte is not taken
e2e_key ctrl+a
e2e_type "${name}Z"
e2e_click 353 222 # SSID
e2e_key ctrl+a
e2e_type "${ssid}Z"
e2e_shot typed
e2e_click_and_wait_change 377 373 "Next did not show the security page" "${fields[@]}"
e2e_shot security # none, as for every new profile
e2e_click_and_wait_change 591 362 "Next did not show the band page" "${fields[@]}"
e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
e2e_shot summary
adds="$(e2e_log_count 'CNICAdapter::AddProfile()')"
e2e_click 591 362 # Save
e2e_wait_log 'CNICAdapter::AddProfile()' $((adds + 1))
e2e_shot saved
e2e_click 393 334 # Activate Now
e2e_wait_simlog "link to '$ssid' ("
e2e_wait_for e2e_setting_is "$section" LastProf "$(e2e_setting "$section" Prof1)" ||
    e2e_fail "LastProf does not name the new profile"
e2e_shot linked

saved_settings() {
    expect_value "$section" ProfCount 2
    expect_value "$section" Prof0 Default
    expect_value "$section" Prof1 "$name"
    expect_value "$section" LastProf "$name"
    expect_value LastApplyProf ProfileName "$name"
    expect_value LastApplyProf NI_sz_CurProfile "$name"
    expect_value LastApplyProf Ssid1 "$ssid"
    settings_intact
}
# The last applied profile is written in one rewrite after "LastProf".
applied() { [ "$(value LastApplyProf Ssid1)" = "$ssid" ]; }
e2e_wait_for applied || e2e_fail "the last applied profile does not hold the SSID"
saved_settings
e2e_close

# A restart: the profile is read from the library's store in the stored
# order, shown, and connected as the last profile.
sed -i 's/^InitConnect=0$/InitConnect=1/' "$(e2e_settings_file)"
e2e_start /UI
e2e_wait_window
e2e_wait_log "Connect last => $name"
e2e_wait_simlog "link to '$ssid' (" 2
e2e_click_and_wait_change 562 82 "the Profile tab did not show" "${list[@]}"
e2e_shot listed_after_restart
saved_settings
[ "$(e2e_simlog_count "no link to '")" -eq 0 ] || e2e_fail "the library was refused a link"
e2e_close
e2e_pass
