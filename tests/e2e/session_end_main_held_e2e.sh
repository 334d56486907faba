#!/usr/bin/env bash
# The end of a desktop session while the main thread itself is inside a
# library call that hangs (the profile store's calls run there): the listing
# of the start, or a Delete on the Profile page. SIGTERM, SIGHUP and the
# display going away still end the utility within its close bound (the
# bound's line logged), far sooner than the call: with its own status (0,
# or 1 without the display), the settings file whole with its keys as they
# were, no socket and no temporary left.
#   session_end_main_held_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"

source "$(dirname "$0")/session_end_support.sh"

bound_ends=0
check_end() {
    local what="$1"
    e2e_held_end "$@"
    bound_ends=$((bound_ends + 1))
    e2e_logged 'Exit: the close did not end within' "$bound_ends" ||
        e2e_fail "$what: the close bound was not logged"
}

# A first run stores the default profiles and writes the settings file.
e2e_start_applying
e2e_wait_log 'Select Dev'
e2e_close

# The listing of the start: the window is never shown.
e2e_sim hold VantorWL_EnumWLProfiles || e2e_fail "hold refused"
holds=0
start_listing_held() {
    e2e_runs=$((e2e_runs + 1))
    holds=$((holds + 1))
    e2e_start /UI
    e2e_wait_simlog 'hold: VantorWL_EnumWLProfiles waits' "$holds"
    e2e_note_keys
}
start_listing_held
e2e_shot listing_held
since=$(e2e_now)
kill -TERM "$e2e_pid"
check_end 'SIGTERM, listing held' 0 "$since" VantorWL_EnumWLProfiles

start_listing_held
since=$(e2e_now)
kill -HUP "$e2e_pid"
check_end 'SIGHUP, listing held' 0 "$since" VantorWL_EnumWLProfiles

start_listing_held
since=$(e2e_now)
e2e_lose_display
check_end 'display lost, listing held' 1 "$since" VantorWL_EnumWLProfiles
e2e_display_back
e2e_sim release || e2e_fail "release refused"

# Delete on the Profile page: the question answered, the delete held.
e2e_sim hold VantorWL_DeleteWLProfile || e2e_fail "hold refused"
deletes=0
attached=1 # the first run's
start_delete_held() {
    e2e_runs=$((e2e_runs + 1))
    attached=$((attached + 1))
    e2e_start /UI
    e2e_wait_window
    e2e_wait_log 'Select Dev' "$attached"
    e2e_click_and_wait_change 562 82 "the Profile tab did not show" 186 207 287 142
    e2e_click 283 "$(e2e_list_row_y 0)"
    e2e_wait_for e2e_list_row_selected 0 || e2e_fail "the first profile is not selected"
    deletes=$((deletes + 1))
    e2e_click 377 373 # Delete
    e2e_wait_box 41 'Really remove' "$deletes"
    e2e_wait_for e2e_box_viewable || e2e_fail "no question shown"
    local id size
    id="$(e2e_box_window)"
    size="$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    # OK: the left of the two buttons centred at the bottom.
    xdotool mousemove --window "$id" $((${size% *} / 2 - 54)) $((${size#* } - 28)) click 1 ||
        e2e_fail "click on the question's OK"
    e2e_wait_simlog 'hold: VantorWL_DeleteWLProfile waits' "$deletes"
    e2e_note_keys
}
start_delete_held
e2e_shot delete_held
since=$(e2e_now)
kill -TERM "$e2e_pid"
# A second request while the first is being carried out changes nothing.
kill -TERM "$e2e_pid" 2>/dev/null
check_end 'SIGTERM twice, delete held' 0 "$since" VantorWL_DeleteWLProfile

start_delete_held
since=$(e2e_now)
e2e_lose_display
check_end 'display lost, delete held' 1 "$since" VantorWL_DeleteWLProfile
e2e_display_back
e2e_sim release
e2e_pass
