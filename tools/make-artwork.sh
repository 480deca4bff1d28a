#!/usr/bin/env bash
# Builds the artwork generator in its own folder and redraws every picture into assets/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-artwork"
cmake -S "$root/tools/artwork" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen "$build/lexmira_artwork" "$root/assets"
