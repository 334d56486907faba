#!/usr/bin/env bash
# The driver's own time bounds. A program a script runs in the foreground
# that stalls (here vantorsim waiting for the world's lock, which the script
# holds) is ended at its bound and fails the script with the driver's report:
# run on its own with its status unread, in a pipeline of a condition waited
# for, or in a command substitution. The run never lasts until the outer
# kill, which stands for CTest's.
#   driver_bounds_e2e.sh <bin dir> <screenshot dir>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
bound=2

fail() {
    echo "FAIL: $*"
    echo "--- the script's output:"
    cat "$tmp/out"
    exit 1
}

# Runs a script of the driver with short bounds whose body runs while it
# holds the world's lock; its output is in $tmp/out.
run_stalled() {
    local name="$1" body="$2"
    shift 2
    cat >"$tmp/${name}_e2e.sh" <<EOF
source "$here/driver.sh"
e2e_init "\$@"
exec 9>>"\$VANTORSIM_STATE.lock"
flock 9 || e2e_fail "the world's lock was not taken"
$body
e2e_pass
EOF
    E2E_COMMAND="$bound" E2E_REPORT=1 E2E_WAIT=30 E2E_BUDGET=60 \
        timeout -k 5 120 bash "$tmp/${name}_e2e.sh" "$@" >"$tmp/out" 2>&1
}

check_case() {
    local name="$1" body="$2" status
    run_stalled "$name" "$body" "$3" "$4"
    status=$?
    [ "$status" -eq 77 ] && exit 77
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$name: ended by the outer kill"
    [ "$status" -eq 1 ] || fail "$name: the script ended with $status, not 1"
    grep -q "^FAIL: .*vantorsim.* did not end within $bound s" "$tmp/out" ||
        fail "$name: the failure does not name the stalled program and its bound"
    grep -q '^--- settings file' "$tmp/out" || fail "$name: no failure report"
    echo "$name: $(grep '^FAIL: ' "$tmp/out")"
}

check_case alone 'e2e_sim plug "$E2E_HWID"' "$@"
check_case pipeline '
notice_sent() { e2e_bounded "$(e2e_bin_dir)/vantorsim" plug "$E2E_HWID" | grep -q "notice sent"; }
e2e_wait_for notice_sent || e2e_fail "no notice was sent"' "$@"
check_case substitution '
state="$(e2e_bounded "$(e2e_bin_dir)/vantorsim" state)"
echo "$state"' "$@"
echo "PASS"
