#!/usr/bin/env bash
# The end of a desktop session while a library call hangs: the apply of the
# start is held inside the library's apply call, so the engine thread cannot
# end. SIGTERM, SIGHUP and the display going away (each also while the main
# thread waits for the library lock the held call keeps) still end the
# utility within its stop bound (the engine's or the close's bound line
# logged), far sooner than the call: with its own status (0, or 1 without
# the display), the settings file whole with its keys as they were, no
# socket and no temporary left.
#   session_end_hung_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

source "$(dirname "$0")/session_end_support.sh"

e2e_sim hold VantorWL_SetWLANStatus || e2e_fail "hold refused"
# Starts the utility and waits until the apply of the start hangs.
start_hung() {
    e2e_start_applying
    e2e_wait_simlog 'hold: VantorWL_SetWLANStatus waits' "$e2e_runs"
    e2e_note_keys
}
check_end() {
    local what="$1"
    e2e_held_end "$@" VantorWL_SetWLANStatus
    # The engine's stop bound ends it, or the close's own bound when the
    # main thread still waited for the library's lock (whichever passes
    # first on a busy machine).
    [ $(($(e2e_log_count 'CNICAdapter::~CNICAdapter TerminateThread') +
        $(e2e_log_count 'Exit: the close did not end within'))) -ge "$e2e_runs" ] ||
        e2e_fail "$what: neither the engine's stop bound nor the close's was logged"
}

start_hung
e2e_shot apply_held
since=$(e2e_now)
kill -TERM "$e2e_pid"
check_end SIGTERM 0 "$since"

start_hung
since=$(e2e_now)
kill -HUP "$e2e_pid"
check_end SIGHUP 0 "$since"

# A signal while the close already runs (the engine's stop waits for the
# held call) changes nothing.
start_hung
since=$(e2e_now)
e2e_bounded "$(e2e_bin_dir)/Torvane" /Close || e2e_fail "/Close failed"
e2e_wait_log 'CNICAdapter::~CNICAdapter()' "$e2e_runs"
kill -TERM "$e2e_pid" 2>/dev/null
check_end '/Close, then SIGTERM while it ends' 0 "$since"

# The main thread waits for the library lock too once the link page reads
# the start's scan: a device notice then reaches no instance.
start_hung
main_thread_held() {
    e2e_bounded "$(e2e_bin_dir)/vantorsim" plug "$E2E_HWID" | grep -q 'notice sent to 0 running instances'
}
e2e_wait_for main_thread_held || e2e_fail "the main thread never waited for the library"
since=$(e2e_now)
kill -TERM "$e2e_pid"
check_end 'SIGTERM, main thread held' 0 "$since"

# The display goes while the main thread waits for the lock: Qt, which
# would tell the main thread, is not asked.
start_hung
e2e_wait_for main_thread_held || e2e_fail "the main thread never waited for the library"
since=$(e2e_now)
e2e_lose_display
check_end 'display lost, main thread held' 1 "$since"
e2e_display_back

start_hung
since=$(e2e_now)
e2e_lose_display
check_end 'display lost' 1 "$since"
e2e_sim release
e2e_pass
