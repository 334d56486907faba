#!/usr/bin/env bash
# Sets up, builds (without sanitizers) and runs the start-up benchmark: the
# utility against a bare Qt window on a private X server. Options are passed
# on, for example --pairs 5 --idle-seconds 10 for a quick run.
#
# With --pages first it runs the page benchmarks instead (site survey list,
# profile list at start, the settings rewrites of an apply, link page
# refresh) on an offscreen Qt platform; the options after it go to Google
# Benchmark, for example --benchmark_filter=Survey.
#
# With --profiles first it starts the real utility with the real simulated
# library and 16, 256, 1000 and 4000 stored profiles, and times spawn to the
# profile list complete and to a click answered; 1000 profiles once more with
# the library's change notices off and the profile folder's time ahead of the
# clock. The options after it go to profile-start-bench, for example
# --sizes 16,1000 --ahead-sizes 16,1000 --runs 1 --timeout 60.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF -DTORVANE_BUILD_BENCH=ON
if [[ "${1:-}" == "--pages" ]]; then
    shift
    exec "$build_dir/bench/page_bench" "$@"
fi
if [[ "${1:-}" == "--profiles" ]]; then
    shift
    exec "$build_dir/bin/profile-start-bench" "$@"
fi
exec "$build_dir/bin/startup-bench" "$@"
