#!/usr/bin/env bash
# Configures and builds into a build folder. Usage: build.sh <build-dir> [cmake options...]
# TORVANE_BUILD_TARGETS (blank-separated) builds only those targets.
# Warnings are errors only with -DTORVANE_WERROR=ON (what run-tests.sh and CI
# pass); a folder keeps the choice it was configured with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"
shift
cmake -S "$root" -B "$build_dir" "$@" >/dev/null
read -r -a targets <<<"${TORVANE_BUILD_TARGETS:-}"
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build_dir" -j"$(nproc)"
else
    cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
fi
