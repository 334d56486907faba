#!/usr/bin/env bash
# A start that cannot go on tells a desktop user, not only standard error: a
# runtime folder too long for the instances' sockets, and a profile root too
# long for the names made from it, each show their text in the program's
# message box (naming the folder the user can change) and keep the line on
# standard error; the start ends with status 1 once the box is closed.
#   start_refusal_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

# Starts the utility with the environment given; its standard error goes to
# a file of the run (a sanitizer build's leak checker keeps its summary off).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
start_refused() {
    env "$@" "$e2e_bin/Torvane" /UI 2>"$e2e_tmp/stderr" &
    e2e_pid=$!
    e2e_pids+=("$e2e_pid")
}
# The box showed text; closed, the start ends with 1 and the same text on
# standard error, one line.
check_refusal() {
    local what="$1" text="$2" also="$3"
    e2e_wait_box 10 "$text"
    e2e_logged "$also" || e2e_fail "$what: the box does not say '$also'"
    e2e_wait_for e2e_box_viewable || e2e_fail "$what: no message box shown"
    e2e_shot "$what"
    e2e_box_ok
    e2e_wait_exit "$e2e_pid"
    [ "$e2e_status" -eq 1 ] || e2e_fail "$what: the start ended with $e2e_status, not 1"
    [ "$(wc -l <"$e2e_tmp/stderr")" -eq 1 ] || e2e_fail "$what: not one line: $(cat "$e2e_tmp/stderr")"
    grep -F -- "Torvane: $text" "$e2e_tmp/stderr" | grep -qF -- "$also" ||
        e2e_fail "$what: standard error says $(cat "$e2e_tmp/stderr")"
}

runtime="$XDG_RUNTIME_DIR/$(printf 'r%.0s' {1..90})"
mkdir -m 700 "$runtime"
start_refused XDG_RUNTIME_DIR="$runtime"
check_refusal socket_path "cannot listen for other instances: the socket path $runtime/torvane/" \
    "set XDG_RUNTIME_DIR to a shorter folder than $runtime (the sockets go into $runtime/torvane)."

root="$(printf 'Q%.0s' {1..300})"
e2e_settings '[Setting]' "ProfRoot=$root"
start_refused
check_refusal profile_root "the setting ProfRoot \"$root\" is too long" "(300 characters; at most"
e2e_pass
