#!/usr/bin/env bash
# Credit latency: signed-in grants and a day of play to the cap, against the local service.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${ZEPHION_BUILD_DIR:-build}"
export ZEPHION_SERVICE_BIN="${ZEPHION_SERVICE_BIN:-$PWD/$BUILD_DIR/zephion-service}"
if [ ! -x "$ZEPHION_SERVICE_BIN" ]; then
  cmake --build "$BUILD_DIR" --target zephion-service >/dev/null
fi
npx vitest run --config bench/credits/vitest.config.ts --reporter=dot "$@" | grep -E "grant|day of play|passed|failed"
