#!/usr/bin/env bash
# `make run`: starts the backend with the demo account (when built and its port is free) and
# the program.
# With a display: runs in the foreground until the window closes. Without one: starts Xvfb
# with openbox, waits for the page to render, saves build/screenshots/run.png and stops.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${ZEPHION_BIN:-$ROOT/build/zephion}
BACKEND_BIN=${ZEPHION_BACKEND_BIN:-$ROOT/build/zephion-backend}
RUN_DATA=$ROOT/build/run-data
SHOTS=$ROOT/build/screenshots
mkdir -p "$RUN_DATA/app" "$RUN_DATA/backend" "$SHOTS"

if [ ! -x "$BIN" ]; then
  echo "run-app: $BIN is not built (run make build)" >&2
  exit 1
fi

port_free() { ! (exec 3<>/dev/tcp/127.0.0.1/8090) 2>/dev/null; }

BACKEND_PID=""
APP_PID=""
HEADLESS=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$BACKEND_PID" ] && kill "$BACKEND_PID" 2>/dev/null
  [ -n "$HEADLESS" ] && stop_virtual_display
  wait 2>/dev/null
}
trap cleanup EXIT

if [ -x "$BACKEND_BIN" ] && port_free; then
  # The demo account (ZEPHION_DEMO_EMAIL / _USERNAME / _PASSWORD) is added once by a command of
  # its own, never by a migration.
  "$BACKEND_BIN" seed-demo --dir "$RUN_DATA/backend" >"$RUN_DATA/backend.log" 2>&1 ||
    echo "run-app: seeding the demo account failed; see $RUN_DATA/backend.log" >&2
  "$BACKEND_BIN" serve --http 127.0.0.1:8090 --dir "$RUN_DATA/backend" >>"$RUN_DATA/backend.log" 2>&1 &
  BACKEND_PID=$!
  for _ in $(seq 1 100); do
    curl -fsS http://127.0.0.1:8090/api/health >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

if [ -n "${DISPLAY:-}" ]; then
  "$BIN" --data-dir "$RUN_DATA/app" "$@"
  exit $?
fi

source scripts/xvfb.sh
start_virtual_display "$RUN_DATA"
HEADLESS=1
"$BIN" --data-dir "$RUN_DATA/app" "$@" >"$RUN_DATA/app.log" 2>&1 &
APP_PID=$!

# Rendered = the program's window is mapped and the page's preloader is gone (about 0.5 s
# after the first render); give it a moment more for images.
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --pid "$APP_PID" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3
if ! kill -0 "$APP_PID" 2>/dev/null; then
  echo "run-app: the program ended early; see $RUN_DATA/app.log" >&2
  exit 1
fi
import -window root "$SHOTS/run.png"
echo "run-app: screenshot saved to $SHOTS/run.png"
exit 0
