#!/usr/bin/env bash
# Idle benchmark: CPU shown, during a play session and hidden, and PSS, of the program beside
# the same built page in a plain WebKitGTK window and in `chromium --app`, under Xvfb.
# Prints medians of RUNS runs (default 3).
#   RUNS=3  WINDOW_S=20  SETTLE_S=20  SKIP_CHROMIUM=1 to leave chromium out
# Each candidate gets a virtual display of its own (measure.py starts them).
source "$(dirname "$0")/../common.sh"
export RUNS=${RUNS:-3}
export PLAIN_WEBKIT_BIN=${PLAIN_WEBKIT_BIN:-$PWD/$BUILD_DIR/bench/plain_webkit}
built "$PLAIN_WEBKIT_BIN" plain_webkit
exec bash bench/window-bench.sh idle
