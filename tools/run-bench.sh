#!/usr/bin/env bash
# Sets up, builds (without sanitizers) and runs the start-up benchmark: the
# utility against a bare Qt window on a private X server. Options are passed
# on, for example --pairs 5 --idle-seconds 10 for a quick run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF -DTORVANE_BUILD_BENCH=ON
exec "$build_dir/bin/startup-bench" "$@"
