#!/usr/bin/env bash
# Idle benchmark: CPU shown, minimised and hidden, and PSS, of the program and of the same
# built page in `chromium --app`, under Xvfb. Prints medians of RUNS runs (default 3).
#   RUNS=3  WINDOW_S=60  SKIP_CHROMIUM=1 to measure the program alone
export RUNS=${RUNS:-3}
exec bash "$(dirname "$0")/../window-bench.sh" idle
