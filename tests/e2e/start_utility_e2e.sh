#!/usr/bin/env bash
# The run command leaves the program folder as it found it: the debug-log
# switch file it creates to see the adapter attached is gone afterwards, one
# the user had is kept, and the "/Close" that ends the utility leaves no
# numbered debug log.
#   start_utility_e2e.sh <bin dir> <screenshot dir>
set -uo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
bin_src="$1"

# Only the driver's time bounds: the run command brings its own X server.
source "$(dirname "$0")/driver.sh"

if ! type -P xvfb-run >/dev/null || ! type -P import >/dev/null; then
    echo "SKIP: xvfb-run or import is not installed"
    exit 77
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

build="$tmp/build"
mkdir -p "$build/bin" "$tmp/run" "$tmp/config" "$tmp/home"
chmod 700 "$tmp/run"
for file in Torvane VantorWL.DLL default.scn vantorsim; do
    cp "$bin_src/$file" "$build/bin/" || fail "missing $file in $bin_src"
done
export VANTORSIM_STATE="$tmp/home/world.state" VANTORSIM_HOME="$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
unset DISPLAY VANTORSIM_SCENARIO TORVANE_WINVER QT_QPA_PLATFORM

# Runs the command and lists the program folder afterwards.
start() {
    timeout -k "$E2E_REPORT" "$E2E_WAIT" bash "$src/tools/start-utility.sh" "$build" >"$tmp/out" 2>&1 ||
        { cat "$tmp/out"; fail "the run command failed"; }
    grep -q "screenshots/main.png" "$tmp/out" || { cat "$tmp/out"; fail "no screenshot"; }
}

# The debug logs of the program folder afterwards are those it held before:
# no switch file and no numbered log of the "/Close" the command sends. (The
# settings file and the simulated driver files are the program's own.)
logs() {
    find "$build/bin" -maxdepth 1 -name '*.Log' -printf '%f\n' | sort
}
same_logs() {
    logs >"$tmp/after"
    diff "$tmp/before" "$tmp/after" >"$tmp/diff" || { cat "$tmp/diff"; fail "$1"; }
}

logs >"$tmp/before"
start
same_logs "the run command left debug logs behind"

echo "the user's own log" >"$build/bin/Torvane.Log"
logs >"$tmp/before"
start
same_logs "the run command changed the debug logs beside the user's own"
head -1 "$build/bin/Torvane.Log" | grep -q "the user's own log" ||
    fail "the user's debug log was replaced"
echo "PASS"
