#!/usr/bin/env bash
# Sign-in listener latency: 200 listeners in turn, connect to last byte of the reply.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${ZEPHION_BUILD_DIR:-build}"
BIN="$BUILD_DIR/bench/listener_bench"
if [ ! -x "$BIN" ]; then
  cmake --build "$BUILD_DIR" --target listener_bench >/dev/null
fi
"$BIN" "${1:-200}"
