#!/usr/bin/env bash
# Start-up benchmark: cold starts of the program and of the same built page in
# `chromium --app`, under Xvfb. Prints medians and spreads of the time to the first window
# frame, to the page's first render, and the total PSS 3 s after the render.
#   RUNS=10 (at least 10 is meaningful)   SKIP_CHROMIUM=1 to measure the program alone
export RUNS=${RUNS:-10}
exec bash "$(dirname "$0")/../window-bench.sh" startup
