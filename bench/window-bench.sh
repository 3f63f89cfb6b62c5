#!/usr/bin/env bash
# Shared by the window benchmarks (bench/idle, bench/startup): installs what only they need,
# starts Xvfb when there is no display, and runs bench/NAME/measure.py against the built tree.
#   bash bench/window-bench.sh NAME
set -uo pipefail
NAME=${1:?the benchmark folder under bench/}
source "$(dirname "$0")/common.sh"
ROOT=$PWD
export ZEPHION_BIN=${ZEPHION_BIN:-$ROOT/$BUILD_DIR/zephion}
export ZEPHION_WEB_DIST=${ZEPHION_WEB_DIST:-$ROOT/web/dist}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Only the benchmarks need these: python3 for the measuring script, a browser to compare with.
apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null 2>&1 ||
    { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
}
command -v python3 >/dev/null 2>&1 || apt_install python3
if [ -z "${SKIP_CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
  apt_install chromium || echo "bench/$NAME: chromium could not be installed; measuring the program alone"
fi

HEADLESS=""
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_virtual_display "$(mktemp -d /tmp/zephion-bench-display.XXXXXX)"
  HEADLESS=1
fi
python3 "bench/$NAME/measure.py"
rc=$?
[ -n "$HEADLESS" ] && stop_virtual_display
exit $rc
