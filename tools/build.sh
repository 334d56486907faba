#!/usr/bin/env bash
# Configures and builds into a build folder. Usage: build.sh <build-dir> [cmake options...]
# TORVANE_BUILD_TARGETS (blank-separated) builds only those targets.
# Warnings are errors only with -DTORVANE_WERROR=ON (what run-tests.sh and CI
# pass); a folder keeps the choice it was configured with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"
shift
# ccache, where installed, keeps the objects of earlier builds (of any
# folder of this tree); the build never needs it. Options given after these
# win.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build_dir" "${launcher[@]}" "$@" >/dev/null
read -r -a targets <<<"${TORVANE_BUILD_TARGETS:-}"
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build_dir" -j"$(nproc)"
else
    cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
fi
