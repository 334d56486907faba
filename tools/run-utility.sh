#!/usr/bin/env bash
# Sets up, builds and starts the utility with the simulated adapter.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF

program="$build_dir/bin/Torvane"
if [ ! -x "$program" ]; then
    echo "Torvane is not built yet: only the class library and the tests exist so far."
    echo "Run tools/run-tests.sh to exercise what is there."
    exit 0
fi
exec "$root/tools/start-utility.sh" "$build_dir" "$@"
