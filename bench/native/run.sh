#!/usr/bin/env bash
# Game queries: running-game detection against ps, installed-game scan, League probe with
# the port closed. Medians; targets printed beside each figure.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${ZEPHION_BUILD_DIR:-build}"
BIN="$BUILD_DIR/bench/native_bench"
if [ ! -x "$BIN" ]; then
  cmake --build "$BUILD_DIR" --target native_bench >/dev/null
fi
"$BIN" "$@"
# Hostile homes, each built by a script, beside an empty one and a realistic one.
python3 bench/native/hostile_scans.py "${ZEPHION_BIN:-$BUILD_DIR/zephion}"
