#!/usr/bin/env bash
# Starts the built utility with the simulated adapter in the default scenario
# and its window shown. Without a display it runs under a private X server,
# saves a screenshot of the screen once the window is up (its path is
# printed) and closes the utility again.
#   tools/start-utility.sh <build dir>
set -euo pipefail
build_dir="$(cd "${1:?build directory}" && pwd)"
bin="$build_dir/bin"
shot_dir="$build_dir/screenshots"

if [ -z "${DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "No display and no xvfb-run: install xvfb to see the utility." >&2
        exit 1
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build_dir" --screenshot
fi

# The debug log shows when the adapter is attached. Its switch file is
# removed again once the utility has ended, unless it was there before, so
# later starts do not keep writing a debug log.
log="$bin/Torvane.Log"
own_log=
if [ ! -e "$log" ]; then
    touch "$log"
    own_log=1
    trap 'rm -f "$log"' EXIT
fi

# The numbered debug logs ("Torvane_000.Log" ...) in the folder now.
numbered_logs() {
    find "$bin" -maxdepth 1 -name 'Torvane_[0-9][0-9][0-9].Log' -print | sort
}
logs_before="$(numbered_logs)"

# Removes the numbered debug logs made since the utility was started.
remove_new_numbered_logs() {
    comm -13 <(printf '%s\n' "$logs_before") <(numbered_logs) | while read -r made; do
        [ -n "$made" ] && rm -f "$made"
    done
}

# Ends the utility with "Torvane /Close". That instance finds the switch file
# held by the running one and would log into the first free numbered file:
# with the switch file ours, it goes first (the running instance keeps its
# open log); with the user's, only the numbered file the /Close made goes.
close_utility() {
    if [ -n "$own_log" ]; then
        rm -f "$log"
        "$bin/Torvane" /Close || true
    else
        "$bin/Torvane" /Close || true
        remove_new_numbered_logs
    fi
}

"$bin/Torvane" /UI &
pid=$!

if [ "${2:-}" != "--screenshot" ]; then
    echo "Torvane runs (pid $pid); close it from its tray menu or with: $bin/Torvane /Close"
    wait "$pid" || true
    # A "/Close" (or second start) meanwhile logged into a numbered file
    # only because the switch file was ours.
    if [ -n "$own_log" ]; then
        remove_new_numbered_logs
    fi
    exit 0
fi

# Waits (at most 20 s by the clock) until the window is mapped and the
# adapter attached.
end=$((SECONDS + 20))
until xwininfo -root -tree 2>/dev/null | grep -q '750x460' &&
    grep -q 'Select Dev' "$log" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "Torvane ended before its window came up:" >&2
        cat "$log" >&2
        exit 1
    fi
    if [ "$SECONDS" -ge "$end" ]; then
        echo "Torvane did not come up within 20 s:" >&2
        tail -n 40 "$log" >&2
        break
    fi
    sleep 0.1
done
sleep 1 # the first status collection and paint
mkdir -p "$shot_dir"
import -window root "$shot_dir/main.png"
echo "$shot_dir/main.png"
close_utility
# At most 20 s for the utility to end after "/Close".
end=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" || true
