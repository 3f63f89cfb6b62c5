#!/usr/bin/env bash
# Idle benchmark: CPU shown, during a play session and hidden, and PSS, of the program beside
# the same built page in a plain WebKitGTK window and in `chromium --app`, under Xvfb.
# Prints medians of RUNS runs (default 3).
#   RUNS=3  WINDOW_S=20  SETTLE_S=20  SKIP_CHROMIUM=1 to leave chromium out
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
export ZEPHION_BIN=${ZEPHION_BIN:-$ROOT/build/zephion}
export ZEPHION_WEB_DIST=${ZEPHION_WEB_DIST:-$ROOT/web/dist}
export RUNS=${RUNS:-3}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Only the benchmark needs these: python3 for the measuring script, a browser to compare with.
apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null 2>&1 ||
    { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
}
command -v python3 >/dev/null 2>&1 || apt_install python3
if [ -z "${SKIP_CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
  apt_install chromium || echo "bench/idle: chromium could not be installed; measuring the program alone"
fi

# Each candidate gets a virtual display of its own (measure.py starts them).
export PLAIN_WEBKIT_BIN=${PLAIN_WEBKIT_BIN:-$ROOT/build/bench/plain_webkit}
[ -x "$PLAIN_WEBKIT_BIN" ] || cmake --build build --target plain_webkit >/dev/null
python3 bench/idle/measure.py
