#!/usr/bin/env bash
# Builds Lexmira and starts it from the build tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/Lexmira"
