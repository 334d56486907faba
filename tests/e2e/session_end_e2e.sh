#!/usr/bin/env bash
# The end of a desktop session: SIGTERM and SIGHUP (what a session manager
# sends) close the utility as "/Close" does, and the display going away ends
# it without a fault. Each time the process ends with a status of its own
# (never killed by a signal, no core), the engine is stopped, the per-user
# channel is removed and the settings file keeps every key it had.
#   session_end_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

source "$(dirname "$0")/session_end_support.sh"

# Starts the utility and waits until the adapter is attached and the last
# profile applied; the keys of the settings file are noted then.
start_attached() {
    e2e_start_applying
    e2e_wait_log 'Select Dev' "$e2e_runs"
    e2e_wait_setting LastApplyProf ProfileName Default
    e2e_note_keys
}
# Waits for the utility to end and checks what it left.
check_end() {
    local what="$1" want="$2"
    e2e_wait_exit "$e2e_pid"
    [ "$e2e_status" -lt 128 ] || e2e_fail "$what: the utility was killed by signal $((e2e_status - 128))"
    [ "$e2e_status" -eq "$want" ] || e2e_fail "$what: the utility ended with $e2e_status, not $want"
    e2e_logged 'CNICAdapter::~CNICAdapter()' "$e2e_runs" || e2e_fail "$what: the engine was not stopped"
    e2e_check_left_whole "$what"
}

start_attached
e2e_shot before_sigterm
kill -TERM "$e2e_pid"
e2e_wait_log 'Signal 15: close'
check_end SIGTERM 0

start_attached
kill -HUP "$e2e_pid"
e2e_wait_log 'Signal 1: close'
check_end SIGHUP 0

start_attached
e2e_shot before_display_loss
e2e_stop "$e2e_xvfb"
e2e_xvfb=""
e2e_wait_log 'Exit without the message loop'
# Qt's X11 layer ends the process with status 1 when its display is gone.
check_end 'display lost' 1
e2e_pass
