#!/usr/bin/env bash
# Sign-in listener latency: 200 listeners in turn, connect to last byte of the reply.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
BIN="$BUILD_DIR/bench/listener_bench"
built "$BIN" listener_bench
"$BIN" "${1:-200}"
