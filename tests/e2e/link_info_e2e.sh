#!/usr/bin/env bash
# The link information page and the chart window: "/Service /UI" without a
# last applied profile connects the default profile, which joins the default
# world's open network; once the link is up the page renews the address
# (once); the page's chart button opens the chart window, whose graphs fill
# as the simulated counters grow; its close button ends it. The values the
# page shows are read by the twin (tests/twin/LinkInfoTwinTest.cpp); here
# they are in the screenshots.
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }

# The chart window (540 x 317) while it is shown.
chart_window() {
    xwininfo -root -tree 2>/dev/null | grep ' 540x317+' | awk '{print $1}' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id" && break
    done
}
chart_shown() { [ -n "$(chart_window)" ]; }
chart_gone() { ! chart_shown; }
# Some white (the graph's line) in the 186 x 72 graph at x, 150 of the chart.
graph_drawn() {
    import -window "$(chart_window)" "$(e2e_bin_dir)/chart.png" 2>/dev/null || return 1
    local share
    share="$(convert "$(e2e_bin_dir)/chart.png" -crop "186x72+$1+150" +repage \
        -fill black +opaque white -format '%[fx:mean]' info: 2>/dev/null)"
    awk -v s="$share" 'BEGIN {exit !(s > 0.002)}'
}

e2e_start /Service /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_simlog "link to 'CoffeeHouse'"
e2e_wait_log 'IPConfig 0x3'
e2e_wait_log 'CNICAdapter::DoConnect()'
e2e_shot link_info

# The chart button: page at (155, 116), the 97 x 21 button at (470, 223).
e2e_click $((155 + 470 + 48)) $((116 + 223 + 10))
e2e_wait_for chart_shown || e2e_fail "the chart button did not open the chart window"
# The graphs inside their frames, at x 49 + 2 and 305 + 2.
e2e_wait_for graph_drawn 51 || e2e_fail "the transmit graph stayed empty"
e2e_wait_for graph_drawn 307 || e2e_fail "the receive graph stayed empty"
e2e_shot chart
xdotool mousemove --window "$(chart_window)" $((516 + 10)) $((8 + 10)) click 1 ||
    e2e_fail "no click on the chart's close button"
e2e_wait_for chart_gone || e2e_fail "the close button did not end the chart window"
e2e_shot chart_closed
[ "$(e2e_log_count 'IPConfig 0x3')" -eq 1 ] || e2e_fail "the address was renewed more than once"

e2e_close
e2e_pass
