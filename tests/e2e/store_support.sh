# Three stored profiles and what a start over them must keep, for the
# profile-store scripts. First, before driver.sh:
#   store_as_user "$0" "$@"   # run as root: the script runs again as user nobody
# then, after driver.sh and e2e_init "$@":
#   store_seed "$1"           # the profiles "Stored 0001" to "0003" in the user's
#                             # order, "Stored 0001" last, and a readable start;
#                             # sets store (its folder), expected, files, as_root
#   file_of NAME              # the file of a stored profile
#   incomplete_start WHAT     # a start that keeps everything and applies nothing
#   recovered WHAT            # a readable start that finds everything as before

# Permissions bind an ordinary user only: run as root, a script runs itself
# again as user nobody (setpriv) where it can; else as_root is 1 and the
# permission cases are left out.
store_as_user() {
    local script="$1" shots
    if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_AS_USER:-}" ] && command -v setpriv >/dev/null &&
        id nobody >/dev/null 2>&1; then
        shots="$3/$(basename "$script" .sh).nobody"
        mkdir -p "$shots" && chown nobody "$shots" || exit 1
        exec setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
            env E2E_AS_USER=nobody bash "$script" "$2" "$shots"
    fi
}

# The file of a stored profile: the digest of its name in capitals, in
# capital hexadecimal digits.
file_of() {
    echo "$store/$(printf '%s' "$1" | tr 'a-z' 'A-Z' | sha256sum | cut -c1-64 | tr 'a-f' 'A-F').prf"
}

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

store_seed() {
    local seed="$1/seed-profiles"
    [ -x "$seed" ] || e2e_fail "no seed-profiles in $1"
    as_root=0
    if [ "$(id -u)" -eq 0 ]; then
        as_root=1
        echo "NOTE: run as root without a way to an unprivileged user: the permission cases" \
            "are left out"
    fi
    section="$E2E_HWID-9999"
    e2e_bounded "$seed" "$(e2e_bin_dir)/VantorWL.DLL" 3 || e2e_fail "the profiles were not stored"
    store="$(ls -d "$VANTORSIM_HOME"/profiles/*/)" || e2e_fail "no profile folder"
    store="${store%/}"
    [ "$(echo "$store" | wc -l)" -eq 1 ] || e2e_fail "more than one profile folder"
    [ -f "$(file_of 'Stored 0001')" ] || e2e_fail "the profile file is not where it is looked for"
    e2e_settings '[Setting]' 'InitConnect=1' "[$section]" 'ProfCount=3' 'Prof0=Stored 0003' \
        'Prof1=Stored 0001' 'Prof2=Stored 0002' 'LastProf=Stored 0001'
    readable_start first
    expected="$(kept_state)"
    files="$(profile_files)"
    echo "$expected" | grep -qx 'Prof1=Stored 0001' || e2e_fail "the order was not written: $expected"
}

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
