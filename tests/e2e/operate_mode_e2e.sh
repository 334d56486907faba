#!/usr/bin/env bash
# The mode buttons with the soft AP enabled (and shown through the layout
# overrides): AP mode writes "OperateMode=1" to the adapter's own section and
# shows the AP tabs, station mode writes 0 and shows the station tabs again.
#   operate_mode_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

e2e_settings '[Setting]' 'EnableSoftAP=1' \
    '[FormMain_Visible]' 'BtnSoftAP=1' 'LbSoftAP=1' 'BtnStation=1' 'LbStation=1'
section="$E2E_HWID-*"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog 'initial:'
e2e_shot station_mode

# The tab row differs between the modes: its pixels tell which tabs show.
tabs() { import -window "$(e2e_window)" -crop 500x30+250+40 +repage "$1"; }
tabs "$e2e_tmp/station_tabs.png" || e2e_fail "no picture of the tabs"
differs_from() {
    tabs "$e2e_tmp/now.png" &&
        [ "$(compare -metric AE "$1" "$e2e_tmp/now.png" null: 2>&1 || true)" != 0 ]
}
same_as() {
    tabs "$e2e_tmp/now.png" &&
        [ "$(compare -metric AE "$1" "$e2e_tmp/now.png" null: 2>&1 || true)" = 0 ]
}

e2e_click 28 368 # AP mode button
e2e_wait_setting "$section" OperateMode 1
e2e_wait_for differs_from "$e2e_tmp/station_tabs.png" || e2e_fail "the AP tabs are not shown"
e2e_shot ap_mode

e2e_click 28 394 # station mode button
e2e_wait_setting "$section" OperateMode 0
e2e_wait_for same_as "$e2e_tmp/station_tabs.png" || e2e_fail "the station tabs are not back"
e2e_shot station_mode_again

e2e_close
e2e_pass
