#!/usr/bin/env bash
# Sets up, builds and starts the utility with the simulated adapter.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF

exec "$root/tools/start-utility.sh" "$build_dir" "$@"
