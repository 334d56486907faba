#!/usr/bin/env bash
# Sets up, builds and starts the utility with the simulated adapter.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup-deps.sh"
build_dir="$root/build"
"$root/tools/build.sh" "$build_dir" -DTORVANE_SANITIZE=OFF

bin="$build_dir/bin"
if [ ! -x "$bin/Torvane" ]; then
    echo "Torvane is not built yet. Run tools/run-tests.sh to exercise what is there."
    exit 0
fi
if [ -x "$root/tools/start-utility.sh" ]; then
    exec "$root/tools/start-utility.sh" "$build_dir" "$@"
fi

# The windows are not built yet: the utility runs headless. Show what exists:
# start it with its debug log on, let it bind the simulated adapter library,
# show the simulated world, then close it the way a second start does.
echo "The windows of Torvane are not built yet; it starts headless."
touch "$bin/Torvane.Log"
"$bin/Torvane" /UI &
pid=$!
sleep 2
echo "--- the simulated radio world (vantorsim state):"
"$bin/vantorsim" state || true
echo "--- closing it with: Torvane /Close"
"$bin/Torvane" /Close
wait "$pid" || true
echo "--- its debug log ($bin/Torvane.Log):"
cat "$bin/Torvane.Log"
