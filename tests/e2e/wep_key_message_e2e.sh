#!/usr/bin/env bash
# The WEP page's messages name the field the user sees. A WEP profile is
# stored with the keys made from a pass phrase (hexadecimal); on Edit the
# user chooses transmit key 2 and types five characters (ASCII): Next names
# key 1, and key 1 is then the key shown and chosen. A pass phrase beyond
# ASCII makes no keys: Next says so about the pass phrase. Exit leaves the
# stored profile as it was.
#   wep_key_message_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
for tool in convert setxkbmap; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

e2e_scenario "$(dirname "$0")/wizard.scn"
e2e_settings '[Setting]' 'InitConnect=0'
# A layout with a key for "ä", so that typing it needs no key remapped on
# the fly (which the program may read too late).
setxkbmap de || e2e_fail "no German keyboard layout"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'Select Dev'
e2e_wait_log 'CNICAdapter::GetProfileList()'

# Main-window places (pages at 155, 116).
list=(186 207 287 142)   # the profile list's rows
fields=(330 190 230 130) # where the wizard pages have their fields
combo=(361 269 188 21)   # the WEP page's transmit key
key=(361 293 188 21)     # the key edit under it
# The ink of the first 40 x 13 pixels of a field's text (x y): what it
# shows, whatever focus frame or caret it has.
ink() {
    import -window "$(e2e_window)" png:- 2>/dev/null |
        convert - -crop "40x13+$1+$2" +repage -threshold 50% -format '%#' info: 2>/dev/null
}
choice_ink=(365 273)
key_ink=(364 297)
next() { e2e_click_and_wait_change 591 362 "$1" "${fields[@]}"; }
store() { find "$HOME/profiles" -type f -name '*.prf' -exec md5sum {} + | sort; }

# Add: "Attic" on Warehouse-WEP64, taken from the page's scan list (its
# second row, by name), keys from the pass phrase, stored, not activated.
e2e_add_profile 'Attic'
e2e_pick_scan_row 1 Warehouse-WEP64
e2e_click 685 349 # Select
e2e_click_and_wait_change 377 373 "Next did not show the security page" "${fields[@]}"
next "Next did not show the WEP page"
empty_key="$(e2e_region "${key[@]}")"
e2e_click 455 255 # Pass Phrase
e2e_type 'badpw'
e2e_wait_for e2e_region_not "${key[@]}" "$empty_key" || e2e_fail "no keys from the pass phrase"
e2e_shot keys_made
next "Next did not show the band page"
next "Next did not show the summary"
e2e_save_later
e2e_shot stored
stored="$(store)"
[ -n "$stored" ] || e2e_fail "no profile in the library's store"

# Edit, Next, Next: the WEP page shows key 1 as the transmit key.
# (The row's long SSID covers where e2e_list_row_selected looks.)
attic_selected() {
    e2e_click 283 "$(e2e_list_row_y 0)"
    case "$(e2e_pixel 250 "$(e2e_list_row_y 0)")" in 0A24*) return 0 ;; esac
    return 1
}
e2e_wait_for attic_selected || e2e_fail "Attic is not the first row"
e2e_click_and_wait_change 443 373 "Edit did not open the wizard" "${list[@]}"
e2e_click_and_wait_change 377 373 "Next did not show the security page" "${fields[@]}"
next "Next did not show the WEP page"
pointer_away() { xdotool mousemove --window "$(e2e_window)" 700 445; }
pointer_away
key1="$(ink "${key_ink[@]}")"
choice1="$(ink "${choice_ink[@]}")"
e2e_shot edit_key1

# Transmit key 2 (its popup opens with the current item over the box, the
# others 20 pixels apart), five characters, Next.
e2e_click_and_wait_change 455 279 "the transmit key list did not open" "${fields[@]}"
e2e_click_and_wait_change 455 299 "key 2 was not chosen" "${combo[@]}"
e2e_click 455 303 # Key 2
e2e_type 'abcde'
e2e_shot key2_typed
e2e_click 591 362 # Next
e2e_wait_box 30 'Key 1: You have entered an incorrect WEP key. Please try again.'
e2e_shot key1_named
e2e_box_ok
pointer_away
ink_is() { [ "$(ink "$1" "$2")" = "$3" ]; }
e2e_wait_for ink_is "${choice_ink[@]}" "$choice1" || e2e_fail "transmit key 1 is not chosen"
ink_is "${key_ink[@]}" "$key1" || e2e_fail "the field shown is not key 1"
e2e_shot key1_shown
[ "$(e2e_log_count 'ShowMsgBox(')" -eq 1 ] || e2e_fail "more than one message"

# A pass phrase beyond ASCII makes no keys: the message names it.
e2e_click 455 255 # Pass Phrase
LC_ALL=C.UTF-8 e2e_type 'pässe' # the tests run with LC_ALL=C
key_gone() { ! ink_is "${key_ink[@]}" "$key1"; }
e2e_wait_for key_gone || e2e_fail "the keys stayed"
e2e_click 591 362 # Next
e2e_wait_box 30 'The pass phrase cannot make WEP keys: use ASCII characters only. Please try again.'
e2e_shot phrase_named
e2e_box_ok
[ "$(e2e_log_count 'Key 1: ')" -eq 1 ] || e2e_fail "the key was blamed for the pass phrase"

# Exit: the stored profile is as it was.
e2e_click_and_wait_change 657 362 "Exit did not close the wizard" "${fields[@]}"
e2e_shot exit
[ "$(store)" = "$stored" ] || e2e_fail "the stored profile changed"
e2e_close
e2e_pass
