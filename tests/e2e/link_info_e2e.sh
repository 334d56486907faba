#!/usr/bin/env bash
# Link information page end to end: "/Service /UI" without a last applied
# profile connects the default profile, which joins the default world's open
# network; the page renews the address once the link is up; its chart button
# opens the chart window, whose graphs fill as the simulated counters grow,
# and its close button ends it. Screenshots go into the build tree.
#   link_info_e2e.sh <bin dir> <screenshot dir>
set -uo pipefail
bin_src="$1"
shot_dir="$2"

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

tmp="$(mktemp -d)"
pid=""
xvfb=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- debug log:"
    cat "$bin/Torvane.Log" 2>/dev/null
    echo "--- library log:"
    cat "$tmp/sim.log" 2>/dev/null
    exit 1
}
# Waits up to 60 s for a command to succeed.
wait_for() {
    for _ in $(seq 600); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
count() { grep -c -- "$2" "$1" 2>/dev/null || true; }
logged() { [ "$(count "$bin/Torvane.Log" "$1")" -ge "$2" ]; }
sim_logged() { [ "$(count "$tmp/sim.log" "$1")" -ge "$2" ]; }

bin="$tmp/bin"
mkdir -p "$bin" "$tmp/run" "$tmp/config" "$tmp/home" "$shot_dir"
chmod 700 "$tmp/run"
for file in Torvane VantorWL.DLL default.scn vantorsim; do
    cp "$bin_src/$file" "$bin/" || fail "missing $file in $bin_src"
done
touch "$bin/Torvane.Log"
export VANTORSIM_STATE="$tmp/home/world.state" VANTORSIM_HOME="$tmp/home"
export VANTORSIM_LOG="$tmp/sim.log"
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
unset VANTORSIM_SCENARIO TORVANE_WINVER QT_QPA_PLATFORM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
wait_for test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")"

# The viewable top-level window of a size, and its position.
window_of() {
    xwininfo -root -tree 2>/dev/null | grep " $1+" | awk '{print $1}' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id" && break
    done
}
main_window() { [ -n "$(window_of 750x460)" ]; }
chart_window() { [ -n "$(window_of 540x317)" ]; }
no_chart_window() { ! chart_window; }
origin() { # x y of a window's top-left corner on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
click_at() { # window id, x, y inside it
    local wx wy
    read -r wx wy < <(origin "$1")
    xdotool mousemove "$((wx + $2))" "$((wy + $3))" click 1
}
# Fraction of white pixels in a rectangle of a window's picture.
white_share() { # id w h x y
    import -window "$1" "$tmp/part.png" 2>/dev/null &&
        convert "$tmp/part.png" -crop "$2x$3+$4+$5" +repage -fill black +opaque white \
            -format '%[fx:mean]' info: 2>/dev/null
}
graph_drawn() { awk -v s="$(white_share "$chart" 186 72 "$1" 150)" 'BEGIN {exit !(s > 0.002)}'; }

"$bin/Torvane" /Service /UI &
pid=$!
wait_for main_window || fail "the main window did not come up"
wait_for sim_logged "link to 'CoffeeHouse'.* up" 1 || fail "the default profile did not join CoffeeHouse"
# The link page renews the address once the new link is up.
wait_for logged 'IPConfig 0x3' 1 || fail "the address was not renewed after the link came up"
main="$(window_of 750x460)"
sleep 2.5 # one more status collection paints the values
import -window "$main" "$shot_dir/e2e_link_info.png" || fail "no screenshot"
echo "screenshot: $shot_dir/e2e_link_info.png"

# The chart button: page at (155, 116), button 97 x 21 at (470, 223).
click_at "$main" $((155 + 470 + 48)) $((116 + 223 + 10))
wait_for chart_window || fail "the chart button did not open the chart window"
chart="$(window_of 540x317)"
# Graphs inside their frames at (49 + 2, 148 + 2) and (305 + 2, 150): white
# lines appear as samples arrive two seconds apart.
wait_for graph_drawn 51 || fail "the transmit graph stayed empty"
wait_for graph_drawn 307 || fail "the receive graph stayed empty"
import -window "$chart" "$shot_dir/e2e_chart.png" || fail "no chart screenshot"
echo "screenshot: $shot_dir/e2e_chart.png"
click_at "$chart" $((516 + 10)) $((8 + 10))
wait_for no_chart_window || fail "the close button did not end the chart window"
[ "$(count "$bin/Torvane.Log" 'IPConfig 0x3')" -eq 1 ] || fail "the address was renewed more than once"

timeout 20 "$bin/Torvane" /Close || fail "/Close failed"
wait_for bash -c "! kill -0 $pid 2>/dev/null" || fail "/Close did not end the utility"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the utility ended with $status"
echo "PASS"
