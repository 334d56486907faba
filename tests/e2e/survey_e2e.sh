#!/usr/bin/env bash
# Site survey: the tab scans, the strongest network (open) is selected, and
# Connect links to it at once (the library's log shows the link up) without
# storing a profile.
#   survey_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_scenario "$(dirname "$0")/survey.scn"
# No automatic connection at start: the only link is the one Connect makes.
e2e_settings '[Setting]' 'InitConnect=0'
section="$E2E_HWID-*"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'
# The private world holds no profile: the attach stores the default one, and
# only after "Select Dev" is logged.
e2e_wait_setting "$section" ProfCount 1
profiles=1

e2e_click 437 82 # Site Survey tab: a new scan, read 3 s later
e2e_shot survey_scanning
# Connect does nothing until the list is filled and its first row selected.
connect_open() {
    e2e_click 438 373
    e2e_simlogged "link to 'OpenCafe'"
}
e2e_wait_for connect_open || e2e_fail "Connect did not link to the open network"
e2e_shot link_page
[ "$(e2e_simlog_count "link to 'OpenCafe'")" -ge 1 ] || e2e_fail "no link"
[ "$(e2e_setting "$section" ProfCount)" = "$profiles" ] || e2e_fail "a profile was stored"

e2e_close
e2e_pass
