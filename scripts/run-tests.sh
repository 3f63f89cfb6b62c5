#!/usr/bin/env bash
# Runs every suite against the built tree and closes with "N passed, N failed".
# Expects `make build native-asan` to have run; with --build (`make test`) it runs that itself,
# while the fuzz suite, which builds a tree of its own, already runs.
# Suites that share no state run at the same time, each into test-results/<suite>.log, printed
# whole when the suite ends:
#   e2e                       E2E_WORKERS workers (default 4), a display each (scripts/run-e2e.sh)
#   web, backend, lint        one after another
#   cpp, cpp-asan             each in network and process namespaces of its own where allowed:
#                             the probe's tests serve the fixed 127.0.0.1:2999, and the detector's
#                             start processes named like games (scripts/isolated.sh)
#   release, fuzz             the two builds of their own, niced so the window tests keep the CPU
# TEST_SERIAL=1 runs the suites one after another, and the e2e files on one display.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RESULTS=$ROOT/test-results
rm -rf "$RESULTS"
mkdir -p "$RESULTS"

# A display for the suites outside e2e too, as the programs they start may look for one.
source scripts/xvfb.sh
start_virtual_display "$RESULTS/display"
trap stop_virtual_display EXIT

status_file=$RESULTS/suites.txt
: >"$status_file"
run_suite() {
  local name=$1 start=$SECONDS rc
  shift
  "$@" >"$RESULTS/$name.log" 2>&1
  rc=$?
  echo "$name $rc" >>"$status_file"
  {
    echo "=== suite: $name"
    cat "$RESULTS/$name.log"
    echo "=== suite $name exited $rc after $((SECONDS - start)) s"
  } | flock "$RESULTS/print.lock" cat
}

lanes=()
if [ -n "${TEST_SERIAL:-}" ]; then
  export E2E_WORKERS=1
  lane() { "$@"; }
  background=""
  nice=""
else
  # Only the lanes are waited for: the display's server and window manager are children too.
  lane() {
    "$@" &
    lanes+=($!)
  }
  background=1
  nice="nice -n 10"
fi

wait_lanes() {
  [ -n "$background" ] && [ ${#lanes[@]} -gt 0 ] && wait "${lanes[@]}"
}

cpp() {
  run_suite cpp bash scripts/isolated.sh --processes "$RESULTS/league-port.lock" \
    ctest --test-dir build --output-on-failure -j "$(nproc)" --output-junit "$RESULTS/cpp.xml"
}
cpp_asan() {
  run_suite cpp-asan env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    bash scripts/isolated.sh --processes "$RESULTS/league-port.lock" \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" \
    --output-junit "$RESULTS/cpp-asan.xml"
}
# Every vitest run here goes without the results cache: runs at the same time would write it at once.
vitest_suites() {
  # The web UI's layers (eslint.config.js).
  run_suite lint node scripts/lint.mjs "$RESULTS"
  for project in web backend; do
    run_suite "$project" npx vitest run --project "$project" --no-cache --passWithNoTests \
      --reporter=default --reporter=json --outputFile.json="$RESULTS/$project.json"
  done
}

# Every parser of outside input under libFuzzer: the kept findings, then a short run each.
lane run_suite fuzz $nice bash scripts/fuzz.sh --smoke "$RESULTS"
if [ "${1:-}" = "--build" ]; then
  # The two trees at the same time; a failed build is a failed suite, and nothing runs on it.
  echo "=== building build/ and build-asan/"
  if ! make --no-print-directory -j3 build native-asan; then
    echo "build 1" >>"$status_file"
    wait_lanes
    stop_virtual_display
    node scripts/summarize-tests.mjs "$RESULTS"
    exit 1
  fi
fi
# The longest first.
lane run_suite e2e bash scripts/run-e2e.sh "$RESULTS"
lane vitest_suites
lane cpp
lane cpp_asan
# The Release configuration and its .deb packages (`make package`).
lane run_suite release $nice bash scripts/check-release.sh "$RESULTS"
wait_lanes

stop_virtual_display
node scripts/summarize-tests.mjs "$RESULTS"
