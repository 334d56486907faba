#!/usr/bin/env bash
# Sets up, builds (without sanitizers) and runs the start-up benchmark: the
# utility against a bare Qt window on a private X server. Options are passed
# on, for example --pairs 5 --idle-seconds 10 for a quick run.
#
# With --pages first it runs the page benchmarks instead (site survey list,
# profile list at start, the settings rewrites of an apply, link page
# refresh) on an offscreen Qt platform; the options after it go to Google
# Benchmark, for example --benchmark_filter=Survey.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF -DTORVANE_BUILD_BENCH=ON
if [[ "${1:-}" == "--pages" ]]; then
    shift
    exec "$build_dir/bench/page_bench" "$@"
fi
exec "$build_dir/bin/startup-bench" "$@"
