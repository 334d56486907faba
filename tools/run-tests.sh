#!/usr/bin/env bash
# Sets up, builds and runs every test. TORVANE_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into a build folder of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"

sanitize="${TORVANE_SANITIZE:-OFF}"
build_dir="$root/build"
if [ "$sanitize" = "ON" ]; then
    build_dir="$root/build-asan"
fi
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE="$sanitize"

export QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=Fusion LC_ALL=C
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" --timeout 300
