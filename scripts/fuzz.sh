#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one.
#   scripts/fuzz.sh                 `make fuzz`: each target until FUZZ_RUNS executions
#                                   (default 10 million) or FUZZ_SECONDS (default 900) pass,
#                                   split over FUZZ_JOBS workers (default: one per core) that
#                                   share one corpus
#   scripts/fuzz.sh --smoke DIR     `make test`: the kept regression inputs, then a short run;
#                                   writes DIR/fuzz.xml (JUnit) for the test summary
# Prints executions, seconds and executions per second per target. A crash, an input that runs
# past FUZZ_TIMEOUT seconds (default 5) or one slower than FUZZ_SLOW seconds (default 2) fails
# the run and leaves the input in build-fuzz/findings/<target>/ (slow ones as slow-unit-*);
# fixed findings go to fuzz/regressions/. File parsers get inputs up to 1 MiB, as large as the
# scanner reads.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-fuzz
MODE=full
JUNIT_DIR=""
if [ "${1:-}" = "--smoke" ]; then
  MODE=smoke
  JUNIT_DIR=${2:?--smoke needs a results folder}
fi
RUNS=${FUZZ_RUNS:-10000000}
SECONDS_EACH=${FUZZ_SECONDS:-900}
# Workers per target; each runs its share of the executions and picks up the others' finds.
WORKERS=${FUZZ_JOBS:-$(nproc)}
if [ "$MODE" = smoke ]; then
  RUNS=${FUZZ_SMOKE_RUNS:-200000}
  SECONDS_EACH=${FUZZ_SMOKE_SECONDS:-20}
  WORKERS=1
fi
[ "$WORKERS" -ge 1 ] 2>/dev/null || WORKERS=1
TIMEOUT=${FUZZ_TIMEOUT:-5}
SLOW=${FUZZ_SLOW:-2}

# The largest input worth trying per target: what the program reads of such a file at most.
max_len() {
  case "$1" in
    callback_request) echo 8192 ;;                        # the listener reads 4,096 bytes
    command_args) echo 65536 ;;
    league_reply) echo 1048576 ;;
    *) echo 1048576 ;;                                    # launcher files: 1 MiB each
  esac
}

CC=clang CXX=clang++ cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEPHION_FUZZ=ON -DZEPHION_WERROR=ON >"$OUT.configure.log" 2>&1 ||
  { cat "$OUT.configure.log"; exit 1; }
cmake --build "$OUT" -j "${JOBS:-$(nproc)}" >"$OUT.build.log" 2>&1 || { cat "$OUT.build.log"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
cases=""
printf '%-24s %12s %9s %12s  %s\n' target executions seconds "exec/s" result
for bin in "$OUT"/fuzzers/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  work=$OUT/work/$name findings=$OUT/findings/$name
  rm -rf "$work" && mkdir -p "$work" "$findings"
  rm -f "$findings"/slow-unit-*  # judged afresh each run
  seeds=$ROOT/fuzz/corpus/$name regressions=$ROOT/fuzz/regressions/$name
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  log=$OUT/$name.log
  result=ok
  # Every kept finding first: a regression must stay fixed.
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions" 2>/dev/null)" ]; then
    # Kept slow inputs must stay fast too: each has FUZZ_TIMEOUT seconds, many times what one
    # takes (under a second) yet far below the minutes of the quadratic parse it was kept for;
    # `make test` runs this while the rest builds, so the tighter FUZZ_SLOW would judge the load.
    "$bin" -runs=1 -timeout="$TIMEOUT" "$regressions"/* >"$log.regressions" 2>&1 ||
      result="regression failed (see $log.regressions)"
  fi
  start=$(date +%s.%N)
  execs=0
  if [ "$result" = ok ]; then
    share=$(((RUNS + WORKERS - 1) / WORKERS))
    pids=()
    for ((w = 0; w < WORKERS; w++)); do
      "$bin" -runs="$share" -print_final_stats=1 -reload=1 -max_total_time="$SECONDS_EACH" \
        -max_len="$(max_len "$name")" -timeout="$TIMEOUT" -report_slow_units="$SLOW" \
        -rss_limit_mb=4096 -artifact_prefix="$findings/" "$work" >"$log.$w" 2>&1 &
      pids+=($!)
    done
    for ((w = 0; w < WORKERS; w++)); do
      wait "${pids[$w]}" || result="crash (see $log.$w, input in $findings)"
      n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log.$w" | tail -n 1)
      execs=$((execs + ${n:-0}))
    done
    # A slow input is a finding like a crash: a hostile file must not cost seconds.
    if [ "$result" = ok ] && ls "$findings"/slow-unit-* >/dev/null 2>&1; then
      result="slow input (over ${SLOW} s, kept in $findings)"
    fi
  fi
  end=$(date +%s.%N)
  awk -v n="$name" -v e="$execs" -v s="$start" -v t="$end" -v r="$result" \
    'BEGIN { d = t - s; printf "%-24s %12d %9.1f %12.0f  %s\n", n, e, d, (d > 0 ? e / d : 0), r }'
  if [ "$result" = ok ]; then
    cases+="<testcase classname=\"fuzz\" name=\"$name\"/>"
  else
    status=1
    cases+="<testcase classname=\"fuzz\" name=\"$name\"><failure message=\"$result\"/></testcase>"
  fi
done
if [ -n "$JUNIT_DIR" ]; then
  printf '<?xml version="1.0"?>\n<testsuite name="fuzz">%s</testsuite>\n' "$cases" >"$JUNIT_DIR/fuzz.xml"
fi
exit $status
