#!/usr/bin/env bash
# Standby and back, first while the site survey's scan is under way, then
# while a profile is being applied (held inside the library's apply call).
# The suspend notice changes nothing; the resume releases the adapter at once
# (after the held apply has ended: the engine is waited for, never killed),
# the detection after it attaches the adapter again, and the survey scans and
# connects as before. With "/TrayIcon" the window stays while the adapter is
# away.
#   power_resume_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_scenario "$(dirname "$0")/survey.scn"
e2e_settings '[Setting]' 'InitConnect=0'
e2e_start /UI /TrayIcon
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'

# Connect on the survey page does nothing until its list is filled.
connect_open() {
    e2e_click 438 373
    e2e_simlogged "link to 'OpenCafe'" "$1"
}

# 1. During a scan: the survey reads its result 3 s after the tab's click.
e2e_click 437 82
e2e_sim suspend || e2e_fail "suspend refused"
# Handled before vantorsim returned: a suspend alone releases nothing.
[ "$(e2e_log_count 'WM_POWERBROADCAST resume')" -eq 0 ] || e2e_fail "suspend taken for a resume"
e2e_sim resume || e2e_fail "resume refused"
e2e_wait_log 'WM_POWERBROADCAST resume'
e2e_wait_log 'CNICAdapter::~CNICAdapter()'
e2e_wait_log 'Select Dev' 2
e2e_shot attached_after_resume
e2e_click 155 82 # Link Info, so that the survey tab scans anew
e2e_click 437 82
e2e_wait_for connect_open 1 || e2e_fail "the survey did not connect after the resume"
e2e_shot connected_after_resume

# 2. During an apply: Connect is held inside the library's apply call.
e2e_sim hold VantorWL_SetWLANStatus || e2e_fail "hold refused"
applies="$(e2e_log_count 'CNICAdapter::DoConnect()')"
e2e_click 155 82
e2e_click 437 82
held() {
    e2e_click 438 373
    e2e_simlogged 'hold: VantorWL_SetWLANStatus waits'
}
e2e_wait_for held || e2e_fail "Connect did not start an apply"
e2e_wait_log 'CNICAdapter::DoConnect()' $((applies + 1))
e2e_shot apply_held
e2e_sim suspend || e2e_fail "suspend refused"
e2e_sim resume || e2e_fail "resume refused"
e2e_wait_log 'WM_POWERBROADCAST resume' 2
# The release waits for the engine, which is inside the held call: past its
# bound the wait is logged and goes on.
e2e_wait_log 'CNICAdapter::~CNICAdapter TerminateThread'
e2e_sim release || e2e_fail "release refused"
e2e_wait_simlog 'hold: VantorWL_SetWLANStatus goes on'
e2e_wait_log 'CNICAdapter::~CNICAdapter()' 2
e2e_wait_log 'Select Dev' 3
e2e_shot attached_after_second_resume
links="$(e2e_simlog_count "link to 'OpenCafe'")"
e2e_click 155 82
e2e_click 437 82
e2e_wait_for connect_open $((links + 1)) || e2e_fail "the survey did not connect after the apply"
e2e_shot connected_after_apply

e2e_close
e2e_pass
