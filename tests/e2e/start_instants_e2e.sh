#!/usr/bin/env bash
# The first instants of a start. SIGTERM or SIGHUP right after the program
# began (its first log line) end it through its own close path with status 0
# once it can, never by the signal's default action; a SIGHUP ignored by the
# starter (nohup) stays ignored. Without a display the start ends with one
# line on standard error and status 1, no core and no settings file. A
# "/Close" that meets an instance holding the instance mutex but not yet
# listening waits until it listens and closes it.
#   start_instants_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

settings="$(e2e_settings_file)"
# A tight, bounded poll: these conditions hold only for a moment before the
# next step of the start, so they are not waited for with a pause between.
poll() {
    local end=$((SECONDS + E2E_WAIT))
    until "$@"; do
        [ "$SECONDS" -ge "$end" ] && return 1
    done
    return 0
}
runs=0
signal_at_start() {
    local signal="$1" number="$2"
    runs=$((runs + 1))
    e2e_start /UI
    poll e2e_logged "Param(1) /UI" "$runs" || e2e_fail "the start logged nothing"
    kill -"$signal" "$e2e_pid"
    e2e_wait_exit "$e2e_pid"
    [ "$e2e_status" -eq 0 ] || e2e_fail "SIG$signal at start: the utility ended with $e2e_status"
    e2e_logged "Signal $number: close" || e2e_fail "SIG$signal at start: not closed by it"
    [ ! -e "$settings" ] || e2e_fail "SIG$signal at start: a settings file was written"
}
signal_at_start TERM 15
signal_at_start HUP 1

# nohup: the ignored signal changes nothing; "/Close" ends the run.
(
    trap '' HUP
    exec "$e2e_bin/Torvane" /UI
) &
e2e_pid=$!
e2e_pids+=("$e2e_pid")
e2e_wait_window
kill -HUP "$e2e_pid"
e2e_close
e2e_logged 'Signal 1: close' 2 && e2e_fail "an ignored SIGHUP closed the utility"

# No display: DISPLAY unset, a display nobody serves, and none Qt can use.
# (A sanitizer build's leak checker keeps its summary off standard error.)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
no_display() {
    local what="$1"
    shift
    e2e_bounded env "$@" "$e2e_bin/Torvane" /UI 2>"$e2e_tmp/stderr"
    local status=$?
    [ "$status" -eq 1 ] || e2e_fail "$what: the start ended with $status, not 1"
    [ "$(wc -l <"$e2e_tmp/stderr")" -eq 1 ] || e2e_fail "$what: not one line: $(cat "$e2e_tmp/stderr")"
    grep -q 'display' "$e2e_tmp/stderr" || e2e_fail "$what: the line does not name the display"
    echo "$what: $(cat "$e2e_tmp/stderr")"
}
rm -f "$settings"
no_display 'DISPLAY unset' -u DISPLAY -u WAYLAND_DISPLAY
unserved=":$((${DISPLAY#:} + 1))"
while [ -e "/tmp/.X11-unix/X${unserved#:}" ]; do unserved=":$((${unserved#:} + 1))"; done
no_display "display $unserved not served" -u WAYLAND_DISPLAY DISPLAY="$unserved"
# Qt itself finds no platform it can set up (as when the display goes after
# it was tried): its fatal message ends the start the same way, not abort().
no_display 'no platform Qt can set up' QT_QPA_PLATFORM=none-such
[ ! -e "$settings" ] || e2e_fail "a start without a display wrote a settings file"

# "/Close" as soon as the instance holds the mutex, before it listens: it
# waits until the instance listens and closes it.
mutex_held() { grep -q "FLOCK .* $1 " /proc/locks; }
e2e_start /UI
poll mutex_held "$e2e_pid" || e2e_fail "the instance mutex was never taken"
listening() { [ "$(find "$XDG_RUNTIME_DIR" -type s | grep -c .)" -gt 0 ]; }
listening && echo "note: the instance listened before /Close began"
E2E_COMMAND=30 e2e_bounded "$e2e_bin/Torvane" /Close 2>"$e2e_tmp/stderr"
status=$?
[ "$status" -eq 0 ] || e2e_fail "/Close at start ended with $status: $(cat "$e2e_tmp/stderr")"
e2e_wait_exit "$e2e_pid"
[ "$e2e_status" -eq 0 ] || e2e_fail "the starting instance ended with $e2e_status"
e2e_pass
