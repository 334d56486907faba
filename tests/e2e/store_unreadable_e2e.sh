#!/usr/bin/env bash
# A profile store that cannot be read completely costs the user nothing: with
# the store folder unreadable (mode 0300, then 0000) or one profile file that
# does not read (mode 000, or a directory or FIFO in its place), a start keeps the
# stored order, the last profile and the last applied profile as they are,
# stores no default profile and joins no network; once the store reads again,
# the order and the last profile are exactly as before. The same holds when
# the way to the store cannot be used (the store folder a file or a link,
# "profiles" a link to nothing or at mode 0000); a "profiles" folder that is
# a link to one of the user's own is the store, read and written as ever.
#
# Permissions bind an ordinary user only: run as root, the script runs itself
# again as user nobody (setpriv), else it runs the directory case alone,
# which holds for root too.
#   store_unreadable_e2e.sh <bin dir> <screenshot dir>
if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_AS_USER:-}" ] && command -v setpriv >/dev/null &&
    id nobody >/dev/null 2>&1; then
    shots="$2/store_unreadable_e2e.nobody"
    mkdir -p "$shots" && chown nobody "$shots" || exit 1
    exec setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
        env E2E_AS_USER=nobody bash "$0" "$1" "$shots"
fi
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
seed="$1/seed-profiles"
[ -x "$seed" ] || e2e_fail "no seed-profiles in $1"
as_root=0
if [ "$(id -u)" -eq 0 ]; then
    as_root=1
    echo "NOTE: run as root without a way to an unprivileged user: the permission cases" \
        "are left out, the directory case runs"
fi

section="$E2E_HWID-9999"
"$seed" "$(e2e_bin_dir)/VantorWL.DLL" 3 || e2e_fail "the profiles were not stored"
store="$(ls -d "$VANTORSIM_HOME"/profiles/*/)" || e2e_fail "no profile folder"
store="${store%/}"
[ "$(echo "$store" | wc -l)" -eq 1 ] || e2e_fail "more than one profile folder"
# The file of a stored profile: the digest of its name in capitals, in
# capital hexadecimal digits.
file_of() {
    echo "$store/$(printf '%s' "$1" | tr 'a-z' 'A-Z' | sha256sum | cut -c1-64 | tr 'a-f' 'A-F').prf"
}
[ -f "$(file_of 'Stored 0001')" ] || e2e_fail "the profile file is not where it is looked for"

e2e_settings '[Setting]' 'InitConnect=1' "[$section]" 'ProfCount=3' 'Prof0=Stored 0003' \
    'Prof1=Stored 0001' 'Prof2=Stored 0002' 'LastProf=Stored 0001'

# What a start must not lose: the order keys of both kinds, the last
# profiles and the last applied profile's section.
kept_state() {
    local key
    for key in ProfCount Prof0 Prof1 Prof2 Prof3 Prof4 LastProf APProfCount APProf0 APProf1 \
        LastAPProf; do
        printf '%s=%s\n' "$key" "$(e2e_setting "$section" "$key")"
    done
    sed -n '/^\[LastApplyProf\]$/,/^\[/p' "$(e2e_settings_file)"
}
profile_files() { find "$store" -maxdepth 1 -name '*.prf' 2>/dev/null | wc -l; }
links() { e2e_simlog_count 'link to'; }

# A readable start: the last profile is connected; what it leaves is the
# state every later start must keep.
readable_start() {
    local connects
    connects="$(e2e_log_count 'Connect last => Stored 0001')"
    e2e_start /UI
    e2e_wait_window
    e2e_wait_log 'Connect last => Stored 0001' $((connects + 1))
    e2e_wait_for e2e_setting_is LastApplyProf ProfileName 'Stored 0001' ||
        e2e_fail "the last profile was not applied"
    e2e_shot "readable_$1"
    e2e_close
}
readable_start first
expected="$(kept_state)"
files="$(profile_files)"
echo "$expected" | grep -qx 'Prof1=Stored 0001' || e2e_fail "the order was not written: $expected"

# A start over a store that does not read whole: nothing kept changes, no
# profile is stored, nothing is applied; the log says why.
incomplete_start() {
    local what="$1" incomplete skipped before_links before_applies
    incomplete="$(e2e_log_count 'the profile store could not be read completely')"
    skipped="$(e2e_log_count 'Connect at start skipped')"
    before_links="$(links)"
    before_applies="$(e2e_log_count 'CNICAdapter::DoConnect()')"
    e2e_start /UI
    e2e_wait_window
    e2e_wait_log 'the profile store could not be read completely' $((incomplete + 1))
    e2e_wait_log 'Connect at start skipped' $((skipped + 1))
    e2e_shot "$what"
    e2e_close
    [ "$(kept_state)" = "$expected" ] ||
        e2e_fail "$what: the kept settings changed:"$'\n'"$(kept_state)"$'\n'"expected:"$'\n'"$expected"
    [ "$(links)" -eq "$before_links" ] || e2e_fail "$what: the library was asked for a link"
    [ "$(e2e_log_count 'CNICAdapter::DoConnect()')" -eq "$before_applies" ] ||
        e2e_fail "$what: a profile was applied"
}
# The store reads again: the order and the last profile are as before.
recovered() {
    readable_start "$1"
    [ "$(kept_state)" = "$expected" ] ||
        e2e_fail "$1: the order or last profile changed:"$'\n'"$(kept_state)"
    [ "$(profile_files)" -eq "$files" ] || e2e_fail "$1: a profile was stored or lost"
}

if [ "$as_root" -eq 0 ]; then
    for mode in 0300 0000; do
        chmod "$mode" "$store"
        incomplete_start "folder_$mode"
        chmod 0700 "$store"
        [ "$(profile_files)" -eq "$files" ] || e2e_fail "folder $mode: a profile was stored"
        recovered "after_folder_$mode"
    done
    chmod 000 "$(file_of 'Stored 0001')"
    incomplete_start file_mode_000
    chmod 600 "$(file_of 'Stored 0001')"
    recovered after_file_mode_000
fi

# A directory in the place of the last profile's file.
mv "$(file_of 'Stored 0001')" "$store/saved" || e2e_fail "the profile file could not be moved"
mkdir "$(file_of 'Stored 0001')"
incomplete_start file_is_directory
rmdir "$(file_of 'Stored 0001')"
mv "$store/saved" "$(file_of 'Stored 0001')"
recovered after_file_is_directory

# A FIFO in its place: never opened in a way that waits for a writer, so the
# start goes on and ends as any other.
mv "$(file_of 'Stored 0001')" "$store/saved" || e2e_fail "the profile file could not be moved"
mkfifo "$(file_of 'Stored 0001')" || e2e_fail "no FIFO could be made"
incomplete_start file_is_fifo
rm "$(file_of 'Stored 0001')"
mv "$store/saved" "$(file_of 'Stored 0001')"
recovered after_file_is_fifo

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
