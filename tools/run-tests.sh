#!/usr/bin/env bash
# Sets up, builds and runs every test. TORVANE_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into a build folder of its own.
# TORVANE_TSAN=ON builds only the threaded test programs with ThreadSanitizer
# into build-tsan/ and runs the tests labelled "threaded"; every report fails
# the run. Both build with warnings as errors (TORVANE_WERROR), as CI does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"

sanitize="${TORVANE_SANITIZE:-OFF}"
tsan="${TORVANE_TSAN:-OFF}"
if [ "$sanitize" = "ON" ] && [ "$tsan" = "ON" ]; then
    echo "TORVANE_SANITIZE and TORVANE_TSAN exclude each other" >&2
    exit 2
fi

export QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=Fusion LC_ALL=C
ctest_args=(--output-on-failure -j"$(nproc)" --timeout 300)
if [ "$tsan" = "ON" ]; then
    build_dir="$root/build-tsan"
    TORVANE_BUILD_TARGETS=threaded_tests "$root/tools/build.sh" "$build_dir" \
        -DTORVANE_TSAN=ON -DTORVANE_BUILD_BENCH=OFF -DTORVANE_WERROR=ON
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp"
    ctest_args+=(-L threaded)
else
    build_dir="$root/build"
    if [ "$sanitize" = "ON" ]; then
        build_dir="$root/build-asan"
    fi
    "$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE="$sanitize" -DTORVANE_WERROR=ON
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$build_dir"
ctest "${ctest_args[@]}"
