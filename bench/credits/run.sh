#!/usr/bin/env bash
# Credit latency: signed-in grants and a day of play to the cap, against the backend (zephion-backend).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${ZEPHION_BUILD_DIR:-build}"
export ZEPHION_BACKEND_BIN="${ZEPHION_BACKEND_BIN:-$PWD/$BUILD_DIR/zephion-backend}"
if [ ! -x "$ZEPHION_BACKEND_BIN" ]; then
  cmake --build "$BUILD_DIR" --target zephion-backend >/dev/null
fi
npx vitest run --config bench/credits/vitest.config.ts --reporter=dot "$@" | grep -E "grant|day of play|passed|failed"
