# Sourced helpers: a private Xvfb display with openbox, so maximize, minimize, moves and
# resizes behave as on a desktop. Sets DISPLAY for the caller.
XVFB_PID=""
WM_PID=""
start_virtual_display() {
  local logdir=${1:-/tmp}
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$logdir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  openbox >"$logdir/openbox.log" 2>&1 &
  WM_PID=$!
  sleep 0.3
}
stop_virtual_display() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  WM_PID=""
  XVFB_PID=""
}
