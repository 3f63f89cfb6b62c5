#!/usr/bin/env bash
# Runs every suite against the built tree and closes with "N passed, N failed".
# Expects `make build native-asan` to have run (the Makefile's test target does that).
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RESULTS=$ROOT/test-results
rm -rf "$RESULTS"
mkdir -p "$RESULTS"

# One virtual display with a small window manager for everything that opens windows.
source scripts/xvfb.sh
start_virtual_display "$RESULTS"

status_file=$RESULTS/suites.txt
: >"$status_file"
run_suite() {
  local name=$1
  shift
  echo "=== suite: $name"
  "$@"
  local rc=$?
  echo "$name $rc" >>"$status_file"
  echo "=== suite $name exited $rc"
}

run_suite cpp ctest --test-dir build --output-on-failure -j "$(nproc)" \
  --output-junit "$RESULTS/cpp.xml"
run_suite cpp-asan env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" \
  --output-junit "$RESULTS/cpp-asan.xml"
# The web UI's layers (eslint.config.js).
run_suite lint node scripts/lint.mjs "$RESULTS"
# Every parser of outside input under libFuzzer: the kept findings, then a short run each.
run_suite fuzz bash scripts/fuzz.sh --smoke "$RESULTS"
# The Release configuration and its .deb packages (`make package`).
run_suite release bash scripts/check-release.sh "$RESULTS"
for project in web backend e2e; do
  run_suite "$project" npx vitest run --project "$project" --passWithNoTests \
    --reporter=default --reporter=json --outputFile.json="$RESULTS/$project.json"
done

stop_virtual_display
node scripts/summarize-tests.mjs "$RESULTS"
