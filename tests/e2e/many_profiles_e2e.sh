#!/usr/bin/env bash
# 300 stored profiles: a click on the Profile tab right after the window
# shows is answered with the page and its list, without a freeze, and the
# list holds every profile (the settings file's order keys name each once).
#
# A freeze shows as work, not as a moment: a store that reads every profile
# once per listed profile spends seconds of CPU time before the window can
# answer (about 3.4 s for 300 on the machine this was written on, against
# 0.1 s with none), while the wall-clock time to the answer grows with the
# machine's load (7 to 30 s under a full test run). So the check is on the
# utility's own CPU time until the click is answered, bounded by a start of
# the same build with no stored profile in this run, scaled generously
# (5 times plus 1 s): reading 300 profiles once costs a few milliseconds. The
# wall clock only guards against a hang (E2E_WAIT).
#   many_profiles_e2e.sh <bin dir> <screenshot dir>
source "$(dirname "$0")/driver.sh"
e2e_init "$@"
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }
seed="$1/seed-profiles"
[ -x "$seed" ] || e2e_fail "no seed-profiles in $1"
count=300
E2E_WAIT=60

# CPU time (user and system) of the utility so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$e2e_pid/stat"; }
ticks_per_second="$(getconf CLK_TCK)"

# Starts the utility, clicks the Profile tab as soon as the window shows and
# waits for the page with its list (its first row selected); the utility's
# CPU time by then goes to answered_ticks. Until the adapter is attached the
# station tabs are not in place and a click is lost, so the tab is clicked
# again until its page shows; clicks behind a busy main thread wait for it.
click_profile_tab() {
    e2e_click 562 82
    e2e_list_row_selected 0
}
start_and_click_profile_tab() {
    e2e_start /UI
    e2e_wait_window
    e2e_wait_for click_profile_tab || e2e_fail "the Profile tab was not answered in $E2E_WAIT s"
    answered_ticks="$(cpu_ticks)"
}

# The same build with no stored profile: its own data folder, which is
# dropped afterwards with its settings.
baseline_home="$(mktemp -d "$(e2e_bin_dir)/../baseline.XXXXXX")"
VANTORSIM_HOME="$baseline_home" start_and_click_profile_tab
baseline_ticks="$answered_ticks"
e2e_shot baseline
e2e_close
rm -f "$(e2e_settings_file)"

e2e_bounded "$seed" "$(e2e_bin_dir)/VantorWL.DLL" "$count" || e2e_fail "the profiles were not stored"
start_and_click_profile_tab
e2e_shot answered
bound=$((5 * baseline_ticks + ticks_per_second))
echo "CPU time to the answer: $answered_ticks ticks with $count profiles," \
    "$baseline_ticks with none; bound $bound (ticks of 1/$ticks_per_second s)"
[ "$answered_ticks" -le "$bound" ] ||
    e2e_fail "the window froze: $answered_ticks ticks of CPU time before the click was answered"

# Every stored profile is in the order, once; the order has nothing else.
section="$E2E_HWID-*"
e2e_wait_setting "$section" ProfCount "$count"
names="$(for ((p = 0; p < count; p++)); do e2e_setting "$section" "Prof$p"; done | sort)"
expected="$(for ((n = 1; n <= count; n++)); do printf 'Stored %04d\n' "$n"; done)"
[ "$names" = "$expected" ] || e2e_fail "the order keys do not name each stored profile once"
e2e_close
e2e_pass
