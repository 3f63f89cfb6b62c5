#!/usr/bin/env bash
# Game queries: running-game detection against ps, installed-game scan, League probe with
# the port closed. Medians; targets printed beside each figure.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
BIN="$BUILD_DIR/bench/native_bench"
built "$BIN" native_bench
"$BIN" "$@"
# Hostile homes, each built by a script, beside an empty one and a realistic one.
python3 bench/native/hostile_scans.py "${ZEPHION_BIN:-$BUILD_DIR/zephion}"
