#!/usr/bin/env bash
# Torvane with "/UI": the window comes up with the adapter attached; a second
# start brings the first forward and ends; vantorsim unplug and plug detach
# and attach the adapter; "/Close" ends it.
#   main_window_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_shot attached

# A second start asks the first to show itself and ends.
e2e_bounded "$(e2e_bin_dir)/Torvane"
[ $? -eq 0 ] || e2e_fail "the second start did not end with 0"
kill -0 "$e2e_pid" 2>/dev/null || e2e_fail "the first instance ended on a second start"
e2e_wait_log 'Instance mutex already exists'
e2e_window_viewable || e2e_fail "the window is not shown after a second start"
e2e_shot second_start

# Unplugging releases the adapter (the window hides: no /TrayIcon);
# plugging it back attaches it again.
e2e_sim unplug "$E2E_HWID" || e2e_fail "vantorsim unplug failed"
e2e_wait_log 'CNICAdapter::~CNICAdapter()'
e2e_wait_for e2e_window_hidden || e2e_fail "the window stayed after the release"
e2e_sim plug "$E2E_HWID" || e2e_fail "vantorsim plug failed"
e2e_wait_log 'Select Dev' 2
e2e_shot plugged_again

e2e_close
e2e_pass
