#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs
# each for the given number of seconds (default 600), at most three at a
# time and under nice, from a working copy of its seed corpus.
#
#   bash tools/run-fuzz.sh [seconds] [target...]
#
# Logs go to build-fuzz/logs/<target>.log, inputs that crash to
# build-fuzz/artifacts/<target>/. Exits non-zero when any target crashed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
all=(fuzz_settings fuzz_last_apply_profile fuzz_site_survey fuzz_pictures fuzz_scenario
     fuzz_broadcast)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

bash "$root/tools/setup-deps.sh" --fuzz

build="$root/build-fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTORVANE_BUILD_FUZZ=ON -DTORVANE_BUILD_TESTS=OFF -DTORVANE_BUILD_BENCH=OFF \
    -DTORVANE_PARTS="platform;vcl;vendor;core" "${launcher[@]}" >/dev/null
cmake --build "$build" -j4 --target "${targets[@]}"

# Inputs as large as what each reader meets: a whole survey buffer, a
# scenario or settings file of some size.
max_len() {
    case $1 in
    fuzz_site_survey) echo 31000 ;;
    fuzz_scenario | fuzz_settings | fuzz_last_apply_profile | fuzz_pictures) echo 16384 ;;
    *) echo 4096 ;;
    esac
}

run_one() {
    local target=$1
    local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
    # Qt decodes pictures without a display.
    QT_QPA_PLATFORM=offscreen nice -n 10 "$build/fuzz/$target" "$corpus" \
        -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$artifacts" >"$build/logs/$target.log" 2>&1
}

failed=0
for ((i = 0; i < ${#targets[@]}; i += 3)); do
    pids=()
    for target in "${targets[@]:i:3}"; do
        run_one "$target" &
        pids+=("$!")
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
done

for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    echo "== $target: $(grep -E '^#[0-9]+' "$log" | tail -1)"
    grep -E '^stat::number_of_executed_units' "$log" || true
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY|deadly signal|property broken' "$log"; then
        echo "   crashed, see $log"
        failed=1
    fi
done
exit $failed
