# The end-to-end driver, sourced by every tests/e2e/*_e2e.sh script:
#
#   source "$(dirname "$0")/driver.sh"
#   e2e_init "$@"                      # <bin dir> <screenshot dir>; skips (77) without Xvfb/xdotool
#   e2e_settings '[Setting]' 'EnableSoftAP=1'   # lines of the private settings file
#   e2e_start /UI                      # Torvane on the private display
#   e2e_wait_window                    # the main window is mapped
#   e2e_wait_log 'Select Dev'          # a debug-log line (optionally: count)
#   e2e_click 28 368                   # window coordinates of the main window
#   e2e_key Tab; e2e_type 'text'       # keys go to the main window
#   e2e_wait_setting 'USB\VID_0ACE&PID_1215-*' OperateMode 1
#   e2e_shot ap_mode                   # screenshot of the step
#   e2e_region 186 207 287 142         # signature of that part of the main window
#   e2e_click_and_wait_change 591 362 'what' 330 190 260 150  # click, wait until that region changed
#   e2e_double_click 283 "$(e2e_list_row_y 2)"  # a list's third row; e2e_list_row_selected 2
#   e2e_add_profile Party              # Profile tab, Add, the name typed on the wizard's first page
#   e2e_pick_scan_row 4 LAN-Party      # that page's own scan list: its fifth row selected
#   e2e_save_later                     # the wizard's summary: Save, stored, Activate Later
#   e2e_wait_box 30 'SSID can'"'"'t be empty!'  # the program's message box showed that text
#   e2e_box_ok                         # its OK pressed, and the box gone
#   e2e_close                          # "/Close" and wait for the end
#   e2e_wait_exit "$pid"               # a process of the script ended; status in e2e_status
#   e2e_stop "$pid"                    # a process of the script ended (TERM, then KILL), waited for
#   e2e_start_second /UI               # another start, waited for; e2e_pid stays the first's
#   e2e_pass
#
#   e2e_bounded vantorsim state        # any program in the foreground; one still running
#                                      # after E2E_COMMAND seconds is ended and fails the script
#
# Every run is private: its own Xvfb (a free display drawn at random),
# its own copy of the program's folder (Torvane, VantorWL.DLL, vantorsim,
# default.scn) with its own settings file and scenario, and its own
# XDG_RUNTIME_DIR, XDG_CONFIG_HOME and HOME, so runs side by side never meet.
# Waits poll a condition until a deadline, never a fixed sleep. Every process
# the driver starts is ended on exit.
# Screenshots go to <screenshot dir>/<script name>/NN_<step>.png.

set -uo pipefail

# Every time bound of a run, in seconds. A stall must end in the script's own
# failure, which shows the state, and never in CTest's kill, which shows
# nothing: the whole script is held to E2E_BUDGET (every wait ends at that
# deadline at the latest, and a watchdog fails the script one command's
# bound, E2E_COMMAND, past it), and after that only the failure report
# (E2E_REPORT) and the cleanup (E2E_REPORT per process) still run. CTest's
# own timeout (E2E_CTEST_TIMEOUT, read by CMakeLists.txt) lies well above
# that sum. One wait for a condition gives up after E2E_WAIT.
E2E_CTEST_TIMEOUT=300
E2E_BUDGET="${E2E_BUDGET:-180}"
E2E_WAIT="${E2E_WAIT:-60}"
E2E_COMMAND="${E2E_COMMAND:-20}"
E2E_REPORT=5

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

exec {e2e_stdout}>&1
e2e_tmp=""
e2e_bin=""
e2e_xvfb=""
e2e_pids=()
e2e_shots=""
e2e_step=0
e2e_failing=""
e2e_watchdog=""
E2E_HWID='USB\VID_0ACE&PID_1215' # the adapter of the default scenario

# The time since boot in hundredths of a second: a monotonic clock, read
# without starting a process. The script's deadline counts from sourcing.
e2e_now() {
    local up _
    read -r up _ </proc/uptime
    echo $((10#${up/./}))
}
e2e_started="$(e2e_now)"
e2e_deadline=$((e2e_started + 100 * E2E_BUDGET))
e2e_elapsed() { echo $((($(e2e_now) - e2e_started) / 100)); }

# Runs a program with the command bound; its status, or 124 (137 when it
# had to be killed) once ended.
e2e_timed() { timeout -k "$E2E_REPORT" "$E2E_COMMAND" "$@"; }
# Every program a script runs in the foreground goes through this: the
# shell runs the watchdog's trap only once the program has returned, so a
# program that stalls must be ended at its own bound. It then fails the
# script with the report (once the report runs, it only returns). Another
# bound: E2E_COMMAND=30 e2e_bounded ...
e2e_bounded() {
    e2e_timed "$@"
    local status=$?
    if [ -z "$e2e_failing" ] && { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; }; then
        e2e_fail "'$*' did not end within $E2E_COMMAND s"
    fi
    return "$status"
}
# The X tools the scripts and the driver call, each bounded but quiet: a
# condition that asks a stalled X server comes back false, and the wait
# around it can give up with what it waited for.
for e2e_tool in xdotool xwininfo import convert; do
    if type -P "$e2e_tool" >/dev/null; then
        eval "$e2e_tool() { e2e_timed $e2e_tool \"\$@\"; }"
    fi
done
unset e2e_tool

# Ends a process the script started: SIGTERM, then SIGKILL if it is still
# there after E2E_REPORT seconds; waited for either way.
e2e_stop() {
    local end=$(($(e2e_now) + 100 * E2E_REPORT))
    kill "$1" 2>/dev/null || return 0
    while ! e2e_ended "$1"; do
        if [ "$(e2e_now)" -ge "$end" ]; then
            kill -KILL "$1" 2>/dev/null
            break
        fi
        sleep 0.05
    done
    wait "$1" 2>/dev/null
}

e2e_cleanup() {
    local p
    [ -n "$e2e_watchdog" ] && kill "$e2e_watchdog" 2>/dev/null
    for p in "${e2e_pids[@]}"; do
        [ -n "$p" ] && e2e_stop "$p"
    done
    # The X server is waited for: one still shutting down removes the socket
    # of the display a following run may already have taken.
    [ -n "$e2e_xvfb" ] && e2e_stop "$e2e_xvfb"
    [ -n "$e2e_tmp" ] && rm -rf "$e2e_tmp"
}

# Fails the script with the state it stopped in: the time taken, a last
# screenshot, the settings file and the tails of both logs.
e2e_fail() {
    if [ "$BASHPID" != "$$" ] && [ -n "$e2e_tmp" ]; then
        # In a subshell (a pipeline, a command substitution): the script
        # itself fails, as soon as the subshell has returned.
        printf '%s\n' "$*" >"$e2e_tmp/failure"
        kill -USR2 "$$"
        exit 1
    fi
    # The report goes where the script's output goes, also from a command
    # whose output the script sends elsewhere (e2e_sim's).
    exec >&"$e2e_stdout"
    echo "FAIL: $* (after $(e2e_elapsed) s of the ${E2E_BUDGET} s budget)"
    [ -n "$e2e_failing" ] && exit 1 # a failure of the report itself
    e2e_failing=1
    trap '' USR1 USR2 # the report is bounded itself
    local E2E_COMMAND="$E2E_REPORT"
    if [ -n "$e2e_xvfb" ] && [ -n "$e2e_shots" ]; then
        e2e_try_shot failed || echo "no screenshot of the failure"
    fi
    echo "--- settings file $e2e_bin/Torvane.bin:"
    cat "$e2e_bin/Torvane.bin" 2>/dev/null
    local log
    for log in "$e2e_bin"/Torvane*.Log "$e2e_tmp/vantorsim.log"; do
        [ -s "$log" ] || continue
        echo "--- $log (last lines):"
        tail -n 60 "$log"
    done
    exit 1
}

e2e_pass() {
    echo "PASS"
    exit 0
}

# Succeeds as soon as the command does; fails after E2E_WAIT seconds, or
# at the script's deadline if that comes first.
e2e_wait_for() {
    local end=$(($(e2e_now) + 100 * E2E_WAIT))
    [ "$end" -le "$e2e_deadline" ] || end="$e2e_deadline"
    while ! "$@"; do
        [ "$(e2e_now)" -ge "$end" ] && return 1
        sleep 0.05
    done
}

# Fails the script once it has run past its deadline by one command's bound
# (the waits themselves end at the deadline): a script stuck outside the
# driver's waits ("wait", a loop of its own) ends so too.
e2e_watch() {
    trap 'e2e_fail "the script ran past its deadline"' USR1
    (
        trap 'kill "$timer" 2>/dev/null; exit 0' TERM
        sleep $(((e2e_deadline - $(e2e_now)) / 100 + E2E_COMMAND)) &
        timer=$!
        wait "$timer" && kill -USR1 "$$"
    ) >/dev/null 2>&1 &
    e2e_watchdog=$!
}

e2e_init() {
    local bin_src="$1" shot_root="$2" file
    local name
    name="$(basename "$0" .sh)"
    for tool in Xvfb xdotool import xwininfo; do
        if ! type -P "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    e2e_tmp="$(mktemp -d)"
    trap e2e_cleanup EXIT
    trap 'e2e_fail "$(cat "$e2e_tmp/failure")"' USR2
    e2e_watch
    e2e_bin="$e2e_tmp/bin"
    e2e_shots="$shot_root/$name"
    rm -rf "$e2e_shots"
    mkdir -p "$e2e_bin" "$e2e_tmp/run" "$e2e_tmp/config" "$e2e_tmp/home" "$e2e_shots"
    chmod 700 "$e2e_tmp/run"
    for file in Torvane VantorWL.DLL default.scn vantorsim; do
        cp "$bin_src/$file" "$e2e_bin/" || e2e_fail "missing $file in $bin_src"
    done
    touch "$e2e_bin/Torvane.Log" "$e2e_tmp/vantorsim.log"
    export VANTORSIM_STATE="$e2e_tmp/home/world.state" VANTORSIM_HOME="$e2e_tmp/home"
    export VANTORSIM_LOG="$e2e_tmp/vantorsim.log"
    export XDG_RUNTIME_DIR="$e2e_tmp/run" XDG_CONFIG_HOME="$e2e_tmp/config" HOME="$e2e_tmp/home"
    unset VANTORSIM_SCENARIO TORVANE_WINVER QT_QPA_PLATFORM TORVANE_WINDIR
    e2e_start_xvfb "$e2e_tmp" || e2e_fail "Xvfb did not start"
}


# The private folder and files.
e2e_bin_dir() { echo "$e2e_bin"; }
e2e_settings_file() { echo "$e2e_bin/Torvane.bin"; }
# Writes the settings file, one argument per line.
e2e_settings() { printf '%s\n' "$@" >"$e2e_bin/Torvane.bin"; }
# Replaces the scenario by the file given.
e2e_scenario() { cp "$1" "$e2e_bin/default.scn" || e2e_fail "no scenario $1"; }

# Starts Torvane with the arguments given; its pid is in e2e_pid.
e2e_start() {
    "$e2e_bin/Torvane" "$@" &
    e2e_pid=$!
    e2e_pids+=("$e2e_pid")
}
# Runs vantorsim on the private world.
e2e_sim() { e2e_bounded "$e2e_bin/vantorsim" "$@" >/dev/null; }

# Log lines: count of lines holding the text, and a wait for count of them.
e2e_log_count() { cat "$e2e_bin"/Torvane*.Log 2>/dev/null | grep -cF -- "$1" || true; }
e2e_simlog_count() { grep -cF -- "$1" "$e2e_tmp/vantorsim.log" 2>/dev/null || true; }
e2e_logged() { [ "$(e2e_log_count "$1")" -ge "${2:-1}" ]; }
e2e_simlogged() { [ "$(e2e_simlog_count "$1")" -ge "${2:-1}" ]; }
e2e_wait_log() { e2e_wait_for e2e_logged "$1" "${2:-1}" || e2e_fail "no debug-log line '$1'"; }
e2e_wait_simlog() {
    e2e_wait_for e2e_simlogged "$1" "${2:-1}" || e2e_fail "no library log line '$1'"
}

# A settings value: section (a shell pattern, e.g. 'USB\VID_0ACE&PID_1215-*')
# and key; empty when absent.
e2e_setting() {
    # Through the environment: awk -v would read backslashes as escapes.
    E2E_SECTION="$1" E2E_KEY="$2" awk '
        BEGIN { pattern = ENVIRON["E2E_SECTION"]; want = ENVIRON["E2E_KEY"] }
        function glob(p) { gsub(/[][\\.^$(){}+|]/, "\\\\&", p); gsub(/\*/, ".*", p); gsub(/\?/, ".", p); return "^" p "$" }
        /^\[.*\]/ { section = substr($0, 2, length($0) - 2); inside = section ~ glob(pattern); next }
        inside { split($0, kv, "="); k = kv[1]; gsub(/^[ \t]+|[ \t]+$/, "", k);
                 if (tolower(k) == tolower(want)) { v = substr($0, index($0, "=") + 1);
                 gsub(/^[ \t]+|[ \t]+$/, "", v); print v; exit } }' "$e2e_bin/Torvane.bin" 2>/dev/null
}
e2e_setting_is() { [ "$(e2e_setting "$1" "$2")" = "$3" ]; }
e2e_wait_setting() {
    e2e_wait_for e2e_setting_is "$1" "$2" "$3" ||
        e2e_fail "setting $2 of [$1] is '$(e2e_setting "$1" "$2")', not '$3'"
}

# The main window (750 x 460) and whether it is mapped.
e2e_window() { xwininfo -root -tree 2>/dev/null | grep '750x460' | awk '{print $1}' | head -1; }
e2e_window_viewable() {
    local id
    id="$(e2e_window)"
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'
}
e2e_window_hidden() { ! e2e_window_viewable; }
e2e_wait_window() { e2e_wait_for e2e_window_viewable || e2e_fail "the main window is not shown"; }

# Input at main-window coordinates, and keys to the main window.
e2e_click() {
    local id
    id="$(e2e_window)"
    [ -n "$id" ] || e2e_fail "no main window to click"
    xdotool mousemove --window "$id" "$1" "$2" click "${3:-1}" || e2e_fail "click at $1,$2"
}
e2e_double_click() {
    local id
    id="$(e2e_window)"
    [ -n "$id" ] || e2e_fail "no main window to click"
    xdotool mousemove --window "$id" "$1" "$2" click --repeat 2 1 || e2e_fail "double click at $1,$2"
}
e2e_key() {
    local id
    id="$(e2e_window)"
    xdotool key --window "$id" "$@" || e2e_fail "keys $*"
}
e2e_type() {
    local id
    id="$(e2e_window)"
    xdotool type --window "$id" -- "$1" || e2e_fail "typing"
}

# The signature of a part of the main window (x y width height), for waits
# on what the user sees where the program logs nothing: a page shown, a list
# filled, a page back as it was.
e2e_region() {
    import -window "$(e2e_window)" png:- 2>/dev/null |
        convert - -crop "$3x$4+$1+$2" +repage -format '%#' info: 2>/dev/null
}
e2e_region_is() { [ "$(e2e_region "$1" "$2" "$3" "$4")" = "$5" ]; }
e2e_region_not() { ! e2e_region_is "$@"; }
# Clicks at x y and waits until the region (x y width height) changed;
# fails with the text given otherwise.
e2e_click_and_wait_change() {
    local x="$1" y="$2" what="$3" before
    shift 3
    before="$(e2e_region "$@")"
    e2e_click "$x" "$y"
    e2e_wait_for e2e_region_not "$@" "$before" || e2e_fail "$what"
}
# The colour of one pixel of the main window, as RRGGBB.
e2e_pixel() {
    import -window "$(e2e_window)" png:- 2>/dev/null |
        convert - -crop "1x1+$1+$2" +repage -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6
}
# The rows of a page's list (the survey's, the profile list): 22 pixels high
# under the header; a selected row is navy at its right end.
e2e_list_row_y() { echo $((218 + 22 * $1)); }
e2e_list_row_selected() {
    case "$(e2e_pixel 448 "$(e2e_list_row_y "$1")")" in 0A24*) return 0 ;; esac
    return 1
}

# The wizard's first page for a new profile: the Profile tab (its list at
# 186, 207), Add, and the name typed. The page's own scan list (rows as
# e2e_list_row_y) is read 3 s after the wizard opened: e2e_pick_scan_row N
# [what] clicks row N until it is selected (navy).
e2e_add_profile() {
    e2e_click_and_wait_change 562 82 "the Profile tab did not show" 186 207 287 142
    e2e_click_and_wait_change 311 373 "Add did not open the wizard" 186 207 287 142
    e2e_click 353 201 # Profile Name
    e2e_key ctrl+a
    e2e_type "$1"
}
e2e_scan_row_picked() {
    e2e_click 630 "$(e2e_list_row_y "$1")"
    case "$(e2e_pixel 690 "$(e2e_list_row_y "$1")")" in 0A24*) return 0 ;; esac
    return 1
}
e2e_pick_scan_row() {
    e2e_wait_for e2e_scan_row_picked "$1" || e2e_fail "${2:-row $1} is not in the page's scan list"
}
# On the wizard's summary page: Save, a wait until the new profile is
# stored, and Activate Later, which closes the wizard.
e2e_save_later() {
    local adds
    adds="$(e2e_log_count 'CNICAdapter::AddProfile()')"
    e2e_click 591 362 # Save
    e2e_wait_log 'CNICAdapter::AddProfile()' $((adds + 1))
    e2e_click_and_wait_change 512 334 "Activate Later did not close the wizard" 330 190 230 130
}

# The program's message box: the debug log names the type (hexadecimal) and
# the text of every box shown; its window is named after the message title
# ("Torvane Message"). e2e_wait_box TYPE TEXT [COUNT] waits for the
# COUNT-th such box; e2e_box_ok presses OK (one button, centred at the
# bottom) of the box shown and waits until it has gone.
e2e_box_shown() { e2e_logged "ShowMsgBox($1): $2" "${3:-1}"; }
e2e_wait_box() { e2e_wait_for e2e_box_shown "$@" || e2e_fail "no message box '$2'"; }
e2e_box_window() { xwininfo -root -tree 2>/dev/null | grep -F ' Message": (' | awk '{print $1}' | head -1; }
e2e_box_viewable() {
    local id
    id="$(e2e_box_window)"
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'
}
e2e_box_gone() { [ -z "$(e2e_box_window)" ]; }
e2e_box_ok() {
    local id size
    e2e_wait_for e2e_box_viewable || e2e_fail "no message box shown"
    id="$(e2e_box_window)"
    size="$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    xdotool mousemove --window "$id" $((${size% *} / 2)) $((${size#* } - 28)) click 1 ||
        e2e_fail "click on the box's OK"
    e2e_wait_for e2e_box_gone || e2e_fail "the message box stayed"
}

# A screenshot of the whole screen for this step; false if none was taken.
e2e_try_shot() {
    e2e_step=$((e2e_step + 1))
    local file
    file="$e2e_shots/$(printf '%02d' "$e2e_step")_$1.png"
    import -window root "$file" || return 1
    echo "screenshot: $file"
}
e2e_shot() { e2e_try_shot "$1" || e2e_fail "no screenshot $1"; }

# Asks the utility to end ("/Close") and waits until it has.
e2e_close() {
    e2e_bounded "$e2e_bin/Torvane" /Close || e2e_fail "/Close failed"
    e2e_wait_for e2e_ended "$e2e_pid" || e2e_fail "/Close did not end the utility"
    wait "$e2e_pid"
    local status=$?
    local p rest=()
    for p in "${e2e_pids[@]}"; do
        [ "$p" != "$e2e_pid" ] && rest+=("$p")
    done
    e2e_pids=("${rest[@]}")
    [ "$status" -eq 0 ] || e2e_fail "the utility ended with $status"
}
e2e_ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits for a process the script started (with &) to end; its exit status
# is in e2e_status.
e2e_status=""
e2e_wait_exit() {
    e2e_wait_for e2e_ended "$1" || e2e_fail "process $1 did not end"
    wait "$1"
    e2e_status=$?
}
# Starts Torvane once more while one runs and waits for the new one to end
# (it hands over to the running one); its exit status is in e2e_status.
e2e_start_second() {
    local first="$e2e_pid"
    e2e_start "$@"
    local second="$e2e_pid"
    e2e_pid="$first"
    e2e_wait_exit "$second"
}
