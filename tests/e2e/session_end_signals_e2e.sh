#!/usr/bin/env bash
# Ctrl+C in the terminal that started the utility (SIGINT) closes it as
# SIGTERM does: status 0, the engine stopped, no socket left, the settings
# file whole; a SIGINT its starter ignored (a background job of a shell)
# stays ignored. SIGPIPE never ends it: a standard error whose reader has
# gone, written to, and the signal itself.
#   session_end_signals_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

source "$(dirname "$0")/session_end_support.sh"

# Whether the process ignores the signal, or catches it (its line in
# /proc/<pid>/status: a mask in hexadecimal, bit n-1 for signal n).
signal_in_mask() {
    local mask
    mask="$(awk -v line="$2:" '$1 == line { print $2 }' "/proc/$1/status")"
    [ -n "$mask" ] && (((0x$mask >> ($3 - 1)) & 1))
}
started_attached() {
    e2e_pid=$!
    e2e_pids+=("$e2e_pid")
    e2e_runs=$((e2e_runs + 1))
    e2e_wait_window
    e2e_wait_log 'Select Dev' "$e2e_runs"
    e2e_wait_setting LastApplyProf ProfileName Default
    e2e_note_keys
}
closed_with() {
    local what="$1" want="$2"
    e2e_wait_exit "$e2e_pid"
    [ "$e2e_status" -eq "$want" ] || e2e_fail "$what: the utility ended with $e2e_status, not $want"
    e2e_logged 'CNICAdapter::~CNICAdapter()' "$e2e_runs" || e2e_fail "$what: the engine was not stopped"
    e2e_check_left_whole "$what"
}

# A job of this (non-interactive) shell starts with SIGINT ignored; the
# terminal's Ctrl+C reaches a program started in the foreground, with the
# signal at its default.
env --default-signal=INT "$(e2e_bin_dir)/Torvane" /UI &
started_attached
signal_in_mask "$e2e_pid" SigCgt 2 || e2e_fail "SIGINT is not caught"
kill -INT "$e2e_pid"
e2e_wait_log 'Signal 2: close'
closed_with SIGINT 0

e2e_start /UI
e2e_runs=$((e2e_runs + 1))
e2e_wait_window
signal_in_mask "$e2e_pid" SigIgn 2 || e2e_fail "a SIGINT ignored at start is no longer ignored"
e2e_close

# Qt's debug lines give standard error something to write at every step.
QT_LOGGING_RULES='qt.qpa.*=true' "$(e2e_bin_dir)/Torvane" /UI 2> >(:) &
started_attached
kill -PIPE "$e2e_pid"
e2e_shot after_sigpipe
e2e_bounded "$(e2e_bin_dir)/Torvane" /Close || e2e_fail "/Close failed"
closed_with 'SIGPIPE' 0
e2e_pass
