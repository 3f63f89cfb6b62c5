#!/usr/bin/env bash
# Idle benchmark: CPU shown, during a play session and hidden, and PSS, of the program beside
# the same built page in a plain WebKitGTK window and in `chromium --app`, under Xvfb.
# Prints medians of RUNS runs (default 3).
#   RUNS=3  WINDOW_S=20  SETTLE_S=20  SKIP_CHROMIUM=1 to leave chromium out
# Each candidate gets a virtual display of its own (measure.py starts them).
cd "$(dirname "$0")/../.."
export RUNS=${RUNS:-3}
export PLAIN_WEBKIT_BIN=${PLAIN_WEBKIT_BIN:-$PWD/build/bench/plain_webkit}
[ -x "$PLAIN_WEBKIT_BIN" ] || cmake --build build --target plain_webkit >/dev/null
exec bash bench/window-bench.sh idle
