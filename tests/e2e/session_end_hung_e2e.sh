#!/usr/bin/env bash
# The end of a desktop session while a library call hangs: the apply of the
# start is held inside the library's apply call, so the engine thread cannot
# end. SIGTERM, SIGHUP (also while the main thread waits for the library
# lock the held call keeps) and the display going away still end the utility
# within its stop bound (the engine's bound line logged), far sooner than
# the call: with its own status (0, or 1 without the display), the settings
# file whole with its keys as they were, no socket and no temporary left.
#   session_end_hung_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

source "$(dirname "$0")/session_end_support.sh"

# The held call gives up by itself after two minutes; an end bounded far
# below that shows the program did not wait for it, on any machine.
end_bound=30

e2e_sim hold VantorWL_SetWLANStatus || e2e_fail "hold refused"
# Starts the utility and waits until the apply of the start hangs.
start_hung() {
    e2e_start_applying
    e2e_wait_simlog 'hold: VantorWL_SetWLANStatus waits' "$e2e_runs"
    e2e_note_keys
}
check_end() {
    local what="$1" want="$2" since="$3"
    E2E_WAIT="$end_bound" e2e_wait_for e2e_ended "$e2e_pid" ||
        e2e_fail "$what: still running $end_bound s after the request"
    wait "$e2e_pid"
    local status=$?
    echo "$what: ended after $((SECONDS - since)) s with $status"
    [ "$status" -eq "$want" ] || e2e_fail "$what: the utility ended with $status, not $want"
    e2e_logged 'CNICAdapter::~CNICAdapter TerminateThread' "$e2e_runs" ||
        e2e_fail "$what: the engine's stop bound was not logged"
    e2e_simlogged 'hold: VantorWL_SetWLANStatus goes on' &&
        e2e_fail "$what: the held call ended before the utility"
    e2e_check_left_whole "$what"
}

start_hung
e2e_shot apply_held
since=$SECONDS
kill -TERM "$e2e_pid"
check_end SIGTERM 0 "$since"

start_hung
since=$SECONDS
kill -HUP "$e2e_pid"
check_end SIGHUP 0 "$since"

# The main thread waits for the library lock too once the link page reads
# the start's scan: a device notice then reaches no instance.
start_hung
main_thread_held() {
    e2e_bounded "$(e2e_bin_dir)/vantorsim" plug "$E2E_HWID" | grep -q 'notice sent to 0 running instances'
}
e2e_wait_for main_thread_held || e2e_fail "the main thread never waited for the library"
since=$SECONDS
kill -TERM "$e2e_pid"
check_end 'SIGTERM, main thread held' 0 "$since"

start_hung
since=$SECONDS
kill "$e2e_xvfb"
wait "$e2e_xvfb" 2>/dev/null
e2e_xvfb=""
check_end 'display lost' 1 "$since"
e2e_sim release
e2e_pass
