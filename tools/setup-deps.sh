#!/usr/bin/env bash
# Installs from Debian's archive whatever the build, the tests and the
# headless run need. Does nothing when everything is already there.
# With --fuzz it also installs clang and its runtime (libFuzzer and the
# sanitizers), which only tools/run-fuzz.sh needs.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libjpeg62-turbo-dev libssl-dev libfontconfig-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
    xvfb xauth x11-utils x11-xkb-utils xdotool dbus-daemon fonts-liberation fonts-wine imagemagick
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
