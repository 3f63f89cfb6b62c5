# Sourced helpers: a private Xvfb display with openbox, so maximize, minimize, moves and
# resizes behave as on a desktop. Sets DISPLAY for the caller.
XVFB_PID=""
WM_PID=""
start_virtual_display() {
  local logdir=${1:-/tmp}
  local n=""
  mkdir -p "$logdir"
  # Xvfb takes a free display number itself and writes it once it accepts clients. Picking one
  # here raced with other servers, and when every number in the range was taken it went on to a
  # display that another server held, so the tests ran on somebody else's screen.
  : >"$logdir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$logdir/xvfb.display" >"$logdir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 200); do
    n=$(head -n 1 "$logdir/xvfb.display" 2>/dev/null || true)
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "xvfb: the virtual display did not start (see $logdir/xvfb.log)" >&2
    return 1
  fi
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
