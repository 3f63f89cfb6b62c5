#!/usr/bin/env bash
# `make run`: starts the backend with the demo account on 127.0.0.1:$ZEPHION_RUN_PORT (default
# 8090) when built, and the program pointed at it.
# With a display: runs in the foreground until the window closes. Without one: starts Xvfb
# with openbox, waits for the page to render, saves build/screenshots/run.png and stops.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=${ZEPHION_BIN:-$ROOT/build/zephion}
BACKEND_BIN=${ZEPHION_BACKEND_BIN:-$ROOT/build/zephion-backend}
RUN_DATA=$ROOT/build/run-data
SHOTS=$ROOT/build/screenshots
PORT=${ZEPHION_RUN_PORT:-8090}
mkdir -p "$RUN_DATA/app" "$RUN_DATA/backend" "$SHOTS"

if [ ! -x "$BIN" ]; then
  echo "run-app: $BIN is not built (run make build)" >&2
  exit 1
fi
case $PORT in
  '' | *[!0-9]*) echo "run-app: ZEPHION_RUN_PORT must be a port number, got '$PORT'" >&2; exit 2 ;;
esac

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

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

# The program talks to this backend unless ZEPHION_API_URL (or --api-url) says otherwise.
export ZEPHION_API_URL=${ZEPHION_API_URL:-http://127.0.0.1:$PORT}
if [ ! -x "$BACKEND_BIN" ]; then
  echo "run-app: no backend at $BACKEND_BIN; the program talks to $ZEPHION_API_URL"
elif ! port_free; then
  echo "run-app: port $PORT is busy, so no backend of ours starts; the program talks to" \
    "whatever answers at $ZEPHION_API_URL. Set ZEPHION_RUN_PORT to another port for ours."
else
  # The demo account (ZEPHION_DEMO_EMAIL / _USERNAME / _PASSWORD) is added once by a command of
  # its own, never by a migration.
  if "$BACKEND_BIN" seed-demo --dir "$RUN_DATA/backend" >"$RUN_DATA/backend.log" 2>&1; then
    # A password of the user's own stays off the screen; the built-in demo one is public.
    password=${ZEPHION_DEMO_PASSWORD:+the one in ZEPHION_DEMO_PASSWORD}
    echo "run-app: demo account ${ZEPHION_DEMO_EMAIL:-demo@zephion.test}," \
      "password ${password:-zephion-demo-2026}"
  else
    echo "run-app: seeding the demo account failed; see $RUN_DATA/backend.log" >&2
  fi
  "$BACKEND_BIN" serve --http "127.0.0.1:$PORT" --dir "$RUN_DATA/backend" >>"$RUN_DATA/backend.log" 2>&1 &
  BACKEND_PID=$!
  for _ in $(seq 1 100); do
    curl -fsS "http://127.0.0.1:$PORT/api/health" >/dev/null 2>&1 && break
    sleep 0.1
  done
  echo "run-app: backend on http://127.0.0.1:$PORT, its log in $RUN_DATA/backend.log"
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "run-app: the program's log is this terminal; its data in $RUN_DATA/app"
  "$BIN" --data-dir "$RUN_DATA/app" "$@"
  exit $?
fi

source scripts/xvfb.sh
start_virtual_display "$RUN_DATA"
HEADLESS=1
echo "run-app: no display, so under Xvfb; the program's log in $RUN_DATA/app.log"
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
