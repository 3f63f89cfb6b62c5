#!/usr/bin/env bash
# Credit latency: signed-in grants and a day of play to the cap, against the backend (zephion-backend).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
export ZEPHION_BACKEND_BIN="${ZEPHION_BACKEND_BIN:-$PWD/$BUILD_DIR/zephion-backend}"
built "$ZEPHION_BACKEND_BIN" zephion-backend
npx vitest run --config bench/credits/vitest.config.ts --reporter=dot "$@" | grep -E "grant|day of play|passed|failed"
