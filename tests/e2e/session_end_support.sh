# What a session end must leave, for the session-end scripts (sourced after
# driver.sh and e2e_init):
#   e2e_start_applying             # a start, waited for until its apply began (count in e2e_runs)
#   e2e_note_keys                  # the keys of the settings file, noted before the end
#   e2e_check_left_whole "$what"   # after it: settings whole, keys as noted, no socket, no temporary
#   e2e_held_end "$what" STATUS SINCE EXPORT  # the end of a run held in EXPORT (see below)
#   e2e_lose_display; e2e_display_back        # the X server killed; a new one

# Sections and keys of the settings file, one "[section] key set|empty" a
# line: a key that goes or a value that is emptied both show.
e2e_settings_keys() {
    awk '/^\[.*\]$/ { section = $0; next }
         /=/ { k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k);
               v = substr($0, index($0, "=") + 1); gsub(/^[ \t\r]+|[ \t\r]+$/, "", v);
               print section " " k " " (v == "" ? "empty" : "set") }' "$(e2e_settings_file)" | sort
}
# Every line is a section, a key with its value, a comment or blank.
e2e_settings_parse() {
    awk '/^\[[^]]+\][ \t\r]*$/ || /^[^=[;#]+=/ || /^[;#]/ || /^[ \t\r]*$/ { next }
         { bad = 1; print "unparsable: " $0 } END { exit bad }' "$(e2e_settings_file)"
}
e2e_sockets_left() { find "$XDG_RUNTIME_DIR" -type s | grep -c . || true; }

e2e_note_keys() { e2e_settings_keys >"$e2e_tmp/keys.before"; }
e2e_check_left_whole() {
    local what="$1"
    e2e_settings_parse || e2e_fail "$what: the settings file does not parse"
    e2e_settings_keys >"$e2e_tmp/keys.after"
    diff "$e2e_tmp/keys.before" "$e2e_tmp/keys.after" ||
        e2e_fail "$what: the keys of the settings file changed"
    [ "$(e2e_sockets_left)" -eq 0 ] || e2e_fail "$what: the per-user channel was left behind"
    ! ls "$(e2e_settings_file)".tmp-* >/dev/null 2>&1 || e2e_fail "$what: a settings rewrite was cut off"
}

e2e_runs=0
e2e_start_applying() {
    e2e_runs=$((e2e_runs + 1))
    e2e_start /UI
    e2e_wait_window
    e2e_wait_log 'CNICAdapter::DoConnect()' "$e2e_runs"
}

# A held library call gives up by itself after two minutes; an end bounded
# far below that shows the program did not wait for it, on any machine.
e2e_end_bound=30
# Waits for the end of a run whose call of EXPORT is held, requested at
# SINCE (e2e_now), and prints the time it took; the utility ended with
# STATUS, before the held call, leaving everything whole.
e2e_held_end() {
    local what="$1" want="$2" since="$3" export="$4"
    E2E_WAIT="$e2e_end_bound" e2e_wait_for e2e_ended "$e2e_pid" ||
        e2e_fail "$what: still running $e2e_end_bound s after the request"
    wait "$e2e_pid"
    local status=$?
    local took=$(($(e2e_now) - since))
    echo "$what: ended after $((took / 100)).$(printf '%02d' $((took % 100))) s with $status"
    [ "$status" -eq "$want" ] || e2e_fail "$what: the utility ended with $status, not $want"
    e2e_simlogged "hold: $export goes on" && e2e_fail "$what: the held call ended before the utility"
    e2e_check_left_whole "$what"
}

e2e_lose_display() {
    kill "$e2e_xvfb"
    wait "$e2e_xvfb" 2>/dev/null
    e2e_xvfb=""
}
e2e_display_back() { e2e_start_xvfb "$e2e_tmp" || e2e_fail "Xvfb did not start again"; }
