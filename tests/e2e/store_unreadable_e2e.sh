#!/usr/bin/env bash
# A profile store that cannot be read completely costs the user nothing: with
# the store folder unreadable (mode 0300, then 0000) or one profile file that
# does not read (mode 000, or a directory or FIFO in its place), a start keeps the
# stored order, the last profile and the last applied profile as they are,
# stores no default profile and joins no network; once the store reads again,
# the order and the last profile are exactly as before.
#
# Permissions bind an ordinary user only: run as root, the script runs itself
# again as user nobody (setpriv), else it runs the directory and FIFO cases
# alone, which hold for root too.
#   store_unreadable_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/store_support.sh"
store_as_user "$0" "$@"
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
store_seed "$1"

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

e2e_pass
