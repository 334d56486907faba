#!/usr/bin/env bash
# A start that cannot go on decides so before it writes, stores or applies
# anything: no settings file, no world or profile of the library, no driver
# file, no instance lock or socket. Where the display answers, the refusal
# shows the program's message box (a value too long for it shortened) and
# keeps the whole line on standard error, escaped; the start ends with status
# 1 once the box is closed. Without a display that answers (none named, a
# screen that does not exist, a display that takes the connection but never
# answers) the start ends with one line and status 1, and never holds up a
# start on a display that works; SIGTERM ends it before that, with status 0.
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
settings="$(e2e_settings_file)"
# Nothing of the start is left: the settings file as it was (absent, or the
# checksum given), and nothing of the library, the instance mutex or the
# channel.
nothing_acted() {
    local what="$1" sum="${2:-}" left
    if [ -z "$sum" ]; then
        [ ! -e "$settings" ] || e2e_fail "$what: a settings file was written"
    else
        [ "$(md5sum <"$settings")" = "$sum" ] || e2e_fail "$what: the settings file changed"
    fi
    left="$(find "$e2e_bin/System32" "$VANTORSIM_HOME/world.state" "$VANTORSIM_HOME/profiles" \
        "$XDG_RUNTIME_DIR/torvane" -mindepth 0 2>/dev/null | head -3)"
    [ -z "$left" ] || e2e_fail "$what: the refused start left $left"
    [ ! -s "$e2e_tmp/vantorsim.log" ] || e2e_fail "$what: the library was used"
}
one_line() {
    local what="$1" text="$2"
    [ "$(wc -l <"$e2e_tmp/stderr")" -eq 1 ] || e2e_fail "$what: not one line: $(cat "$e2e_tmp/stderr")"
    grep -qF -- "Torvane: $text" "$e2e_tmp/stderr" ||
        e2e_fail "$what: standard error says $(cat "$e2e_tmp/stderr")"
    if LC_ALL=C grep -q "$(printf '[\001-\010\016-\037\177]')" "$e2e_tmp/stderr"; then
        e2e_fail "$what: a control character reached standard error"
    fi
    echo "$what: $(cat "$e2e_tmp/stderr")"
}
# The box showed text; closed, the start ends with 1 and the whole line on
# standard error.
check_refusal() {
    local what="$1" box="$2" line="$3"
    e2e_wait_box 10 "$box"
    e2e_wait_for e2e_box_viewable || e2e_fail "$what: no message box shown"
    e2e_shot "$what"
    e2e_box_ok
    e2e_wait_exit "$e2e_pid"
    [ "$e2e_status" -eq 1 ] || e2e_fail "$what: the start ended with $e2e_status, not 1"
    one_line "$what" "$line"
}

# A runtime folder too long for the sockets, its name holding an escape
# sequence: refused before the settings file, the profiles or a network.
name="$(printf '\033[31m')$(printf 'r%.0s' {1..90})"
runtime="$XDG_RUNTIME_DIR/$name"
mkdir -m 700 "$runtime"
shown="$XDG_RUNTIME_DIR/\\x1B[31m$(printf 'r%.0s' {1..90})"
boxed="${runtime:0:48}"
boxed="${boxed//$'\033'/\\x1B}"
start_refused XDG_RUNTIME_DIR="$runtime"
check_refusal socket_path "cannot listen for other instances: the socket path \"$boxed...\"" \
    "cannot listen for other instances: the socket path \"$shown/torvane/.new.Quillon."
grep -qF "set XDG_RUNTIME_DIR to a shorter folder than \"$shown\" (the sockets go into \"$shown/torvane\")." \
    "$e2e_tmp/stderr" || e2e_fail "socket_path: the line does not say what to change"
[ ! -e "$runtime/torvane" ] || e2e_fail "socket_path: the instance folder was made"
nothing_acted socket_path
XDG_RUNTIME_DIR="$runtime" nothing_acted socket_path

# A profile root that cannot name files, and one too long for the names made
# from it: the box holds a shortened value, standard error the whole.
e2e_settings '[Setting]' 'ProfRoot=a/../b'
sum="$(md5sum <"$settings")"
start_refused
check_refusal profile_root_characters 'the setting ProfRoot "a/../b" cannot name files' \
    'the setting ProfRoot "a/../b" cannot name files'
nothing_acted profile_root_characters "$sum"
root="$(printf 'Q%.0s' {1..300})"
e2e_settings '[Setting]' "ProfRoot=$root"
sum="$(md5sum <"$settings")"
start_refused
check_refusal profile_root_length "the setting ProfRoot \"${root:0:48}...\" is too long (300" \
    "the setting ProfRoot \"$root\" is too long (300 characters; at most"
nothing_acted profile_root_length "$sum"
rm -f "$settings"

# No display that answers: one line, status 1, nothing made.
no_display() {
    local what="$1" text="$2"
    shift 2
    e2e_bounded env "$@" "$e2e_bin/Torvane" /UI 2>"$e2e_tmp/stderr"
    local status=$?
    [ "$status" -eq 1 ] || e2e_fail "$what: the start ended with $status, not 1"
    one_line "$what" "$text"
    nothing_acted "$what"
}
no_display display_unset 'no display to show windows on (DISPLAY is not set).' \
    -u DISPLAY -u WAYLAND_DISPLAY
no_display no_such_screen "the display \"$DISPLAY.99\" has no screen 99." \
    -u WAYLAND_DISPLAY DISPLAY="$DISPLAY.99"
no_display raw_display_name 'cannot connect to the display "\x1B]0;x\x07\xC2\x9B".' \
    -u WAYLAND_DISPLAY DISPLAY="$(printf '\033]0;x\a\302\233')"

# A display that takes the connection but never answers (its server
# stopped): the start gives up on it within its bound, and meanwhile a start
# on the working display shows its window. The same where WAYLAND_DISPLAY is
# set but Qt has no Wayland platform to use it with.
frozen_folder="$e2e_tmp/frozen"
mkdir -p "$frozen_folder"
working="$DISPLAY"
working_xvfb="$e2e_xvfb"
e2e_start_xvfb "$frozen_folder" || e2e_fail "no second Xvfb"
frozen="$DISPLAY"
frozen_xvfb="$e2e_xvfb"
e2e_pids+=("$frozen_xvfb")
export DISPLAY="$working"
e2e_xvfb="$working_xvfb"
kill -STOP "$frozen_xvfb"
for wayland in '' wayland-0; do
    what="frozen_display${wayland:+_with_wayland}"
    started=$(e2e_now)
    start_refused DISPLAY="$frozen" WAYLAND_DISPLAY="$wayland"
    frozen_pid=$e2e_pid
    e2e_start /UI
    e2e_wait_window
    e2e_close
    e2e_wait_exit "$frozen_pid"
    echo "$what: ended after $((($(e2e_now) - started) / 100)) s"
    [ "$e2e_status" -eq 1 ] || e2e_fail "$what: the start ended with $e2e_status, not 1"
    one_line "$what" "the display \"$frozen\" did not answer within 5 s."
    rm -f "$settings"
done
# SIGTERM while the start waits for that display ends it within the close's
# bound, before the display's own bound would: status 0, not 1.
starts=$(e2e_log_count 'Param(1) /UI')
started=$(e2e_now)
start_refused DISPLAY="$frozen"
e2e_wait_for e2e_logged 'Param(1) /UI' $((starts + 1)) || e2e_fail "the start logged nothing"
kill -TERM "$e2e_pid"
e2e_wait_exit "$e2e_pid"
echo "SIGTERM on a frozen display: ended after $((($(e2e_now) - started) / 100)) s"
[ "$e2e_status" -eq 0 ] || e2e_fail "SIGTERM on a frozen display: ended with $e2e_status, not 0"
! grep -qF "vantorwl[$e2e_pid]" "$e2e_tmp/vantorsim.log" ||
    e2e_fail "SIGTERM on a frozen display: the start had used the library"
kill -CONT "$frozen_xvfb"
e2e_pass
