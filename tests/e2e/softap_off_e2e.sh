#!/usr/bin/env bash
# AP operate mode stored while the soft access point is switched off: the
# window starts in station mode, the last station profile is applied, the
# station pages answer, and neither "LastProf" nor "LastApplyProf" is blanked
# (the stored mode stays for when the access point is switched on again).
#   softap_off_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_settings '[Setting]' 'EnableSoftAP=0' \
    "[$E2E_HWID]" 'OperateMode=1' 'LastProf=Default'
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'station mode'
e2e_wait_log 'Connect last => Default'
e2e_wait_setting LastApplyProf ProfileName Default
e2e_shot station_mode

# The Adapter tab exists in station mode only (the AP row has three tabs);
# the survey and profile tabs bring their pages up.
page_area='155 116 595 317'
# shellcheck disable=SC2086
e2e_click_and_wait_change 687 82 'the Adapter page did not come up' $page_area
e2e_shot adapter_page
# shellcheck disable=SC2086
e2e_click_and_wait_change 437 82 'the Site Survey page did not come up' $page_area
e2e_shot survey_page
# shellcheck disable=SC2086
e2e_click_and_wait_change 562 82 'the Profile page did not come up' $page_area
e2e_shot profile_page

e2e_close
e2e_setting_is "$E2E_HWID" LastProf Default ||
    e2e_fail "LastProf is '$(e2e_setting "$E2E_HWID" LastProf)'"
e2e_setting_is "$E2E_HWID" OperateMode 1 || e2e_fail "the stored operate mode was changed"
e2e_setting_is LastApplyProf ProfileName Default ||
    e2e_fail "LastApplyProf names '$(e2e_setting LastApplyProf ProfileName)'"
e2e_pass
