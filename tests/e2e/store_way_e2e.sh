#!/usr/bin/env bash
# The way to the profile store, and what the profile page says while the
# store cannot be read completely. A "profiles" folder that is a link to one
# of the user's own is the store: listed, the order and the last profile kept,
# the last profile applied. Anything else in the way (the store folder a file
# or a link, "profiles" a link to nothing or at mode 0000) keeps every kept
# setting, stores and applies nothing and makes no folder anywhere; once the
# way is sound, everything is as before.
#
# Run as root, the script runs itself again as user nobody (setpriv), else it
# leaves out the mode case.
#   store_way_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/store_support.sh"
store_as_user "$0" "$@"
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
store_seed "$1"

# While the store cannot be read completely the profile page says so: the
# name of a profile that did not read is refused as such, and a new profile,
# whose place the library cannot tell, is refused naming the folder and what
# to do. Nothing kept changes, nothing is stored.
mv "$(file_of 'Stored 0002')" "$store/saved" && mkdir "$(file_of 'Stored 0002')" ||
    e2e_fail "the profile file could not be replaced by a directory"
fields=(330 190 260 150) # where the wizard pages have their fields
incomplete="$(e2e_log_count 'the profile store could not be read completely')"
e2e_start /UI
e2e_wait_window
e2e_wait_log 'the profile store could not be read completely' $((incomplete + 1))
e2e_add_profile 'Stored 0002'
e2e_click 377 373 # Next: the name is checked
e2e_wait_box 30 "'Stored 0002' is the name of a stored profile that could not be read."
e2e_logged "Please enter another name.\nSome stored profiles could not be read: the wireless library's profile folder\nfor the profile root 'Quillon'" ||
    e2e_fail "the refusal does not say that the store could not be read, nor where"
e2e_shot unread_name_refused
e2e_box_ok
e2e_click 353 201 # Profile Name
e2e_key ctrl+a
e2e_type 'Fresh'
e2e_click_and_wait_change 377 373 "Next did not show the security page" "${fields[@]}"
e2e_click_and_wait_change 591 362 "Next did not show the band page" "${fields[@]}"
e2e_click_and_wait_change 591 362 "Next did not show the summary" "${fields[@]}"
e2e_click 591 362 # Save
e2e_wait_box 30 'The profile could not be saved.\nSome stored profiles could not be read'
e2e_shot new_profile_refused
e2e_box_ok
e2e_close
[ "$(kept_state)" = "$expected" ] || e2e_fail "messages: the kept settings changed"
[ "$(profile_files)" -eq "$files" ] || e2e_fail "messages: a profile was stored"
rmdir "$(file_of 'Stored 0002')" && mv "$store/saved" "$(file_of 'Stored 0002')"
recovered after_messages

# The way to the store. A "profiles" folder kept elsewhere through a link of
# the user's own is the store itself: listed, the order and the last profile
# kept, and the last profile applied.
profiles="$VANTORSIM_HOME/profiles"
aside="$VANTORSIM_HOME/aside"
mv "$profiles" "$profiles.real" && ln -s profiles.real "$profiles" ||
    e2e_fail "profiles could not be made a link"
recovered profiles_is_link
rm "$profiles" && mv "$profiles.real" "$profiles" || e2e_fail "profiles could not be put back"

# Anything else in the way: the start keeps every kept setting, stores and
# applies nothing, and makes no folder of its own anywhere.
folders() { find "$VANTORSIM_HOME" -type d 2>/dev/null | sort; }
way_refused() {
    local what="$1" arrange="$2" restore="$3" before refusals
    refusals="$(e2e_simlog_count 'profile root not usable')"
    eval "$arrange" || e2e_fail "$what: could not be arranged"
    before="$(folders)"
    incomplete_start "$what"
    [ "$(e2e_simlog_count 'profile root not usable')" -gt "$refusals" ] ||
        e2e_fail "$what: the library did not say why"
    [ "$(folders)" = "$before" ] || e2e_fail "$what: a folder was made:"$'\n'"$(folders)"
    eval "$restore" || e2e_fail "$what: could not be put back"
    recovered "after_$what"
}
way_refused store_is_file 'mv "$store" "$aside" && echo x >"$store"' 'rm "$store" && mv "$aside" "$store"'
way_refused store_is_link 'mv "$store" "$aside" && ln -s "$aside" "$store"' \
    'rm "$store" && mv "$aside" "$store"'
way_refused profiles_link_to_nothing 'mv "$profiles" "$aside" && ln -s "$VANTORSIM_HOME/unmounted" "$profiles"' \
    'rm "$profiles" && mv "$aside" "$profiles"'
if [ "$as_root" -eq 0 ]; then
    way_refused profiles_mode_0000 'chmod 0000 "$profiles"' 'chmod 0700 "$profiles"'
fi
e2e_pass
