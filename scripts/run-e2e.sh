#!/usr/bin/env bash
# The e2e suite spread over several workers, each with a virtual display of its own (so that no
# window takes another test's focus), taking the test files one at a time from a shared queue.
# Each file runs in network and process namespaces of its own (scripts/isolated.sh: the League
# stand-in's port is fixed, and the detector sees every process, the tests' fake games too),
# with a temporary folder of its own. Where those namespaces are not allowed, on one worker.
#   scripts/run-e2e.sh DIR [FILE...]    default: every e2e/*.test.ts
#   E2E_WORKERS=N                      workers (default 4, fewer below 8 cores; 1 runs the files
#                                      one after another)
# Writes DIR/e2e/<file>.json (vitest), .log and .rc per file; exits non-zero if any file failed.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DIR=${1:?the results folder}
shift
OUT=$DIR/e2e
mkdir -p "$OUT"
# Four where there are cores for them (each runs the program, its web process and a backend).
cores=$(nproc)
default_workers=$((cores >= 8 ? 4 : (cores >= 4 ? 2 : 1)))
WORKERS=${E2E_WORKERS:-$default_workers}
bash scripts/isolated.sh --check || WORKERS=1
[ "$WORKERS" -ge 1 ] 2>/dev/null || WORKERS=1

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(e2e/*.test.ts)
# Longest first, so that no long file starts last: the last run's times where known
# (build/e2e-seconds.txt), else the file's size.
history=$ROOT/build/e2e-seconds.txt
queue=$OUT/queue.txt
for f in "${files[@]}"; do
  f=$(realpath --relative-to="$ROOT" "$f")
  seconds=$(awk -v f="$f" '$2 == f { print $1 }' "$history" 2>/dev/null | tail -n 1)
  echo "${seconds:-$(($(stat -c %s "$f") / 1000))} $f"
done | sort -rn -k1,1 | cut -d' ' -f2 >"$queue"
cp "$queue" "$OUT/files.txt"

# e2e/a/b.test.ts -> a_b
file_name() {
  local name=${1#e2e/}
  name=${name%.test.ts}
  echo "${name//\//_}"
}

next_file() {
  flock "$queue.lock" sh -c 'head -n 1 "$1" && sed -i 1d "$1"' next "$queue"
}

run_file() {
  local f=$1 name start rc
  name=$(file_name "$f")
  start=$SECONDS
  # Its own temporary folder too: the backend helper clears folders whose owner process is gone,
  # and a process number from another namespace means nothing here.
  local tmp=$OUT/tmp/$name
  mkdir -p "$tmp"
  # An absolute path, so that the filter matches this file only.
  TMPDIR=$tmp bash scripts/isolated.sh --processes "$DIR/league-port.lock" \
    npx vitest run --project e2e --no-cache --reporter=default --reporter=json \
    --outputFile.json="$OUT/$name.json" "$ROOT/$f" >"$OUT/$name.log" 2>&1
  rc=$?
  rm -rf "$tmp"
  echo "$rc" >"$OUT/$name.rc"
  echo "$((SECONDS - start)) $f" >>"$OUT/seconds.txt"
  {
    echo "=== e2e $f on $DISPLAY exited $rc after $((SECONDS - start)) s"
    cat "$OUT/$name.log"
  } | flock "$OUT/print.lock" cat
}

worker() {
  local n=$1 f
  source scripts/xvfb.sh
  trap stop_virtual_display EXIT
  start_virtual_display "$OUT/display-$n" || {
    echo "e2e worker $n: no display" >&2
    return 1
  }
  while f=$(next_file) && [ -n "$f" ]; do
    run_file "$f"
  done
}

: >"$OUT/seconds.txt"
pids=()
for ((n = 1; n <= WORKERS; n++)); do
  worker "$n" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
[ -s "$queue" ] && { echo "e2e: files left unrun: $(tr '\n' ' ' <"$queue")" >&2; status=1; }
for f in $(cat "$OUT/files.txt"); do
  name=$(file_name "$f")
  [ "$(cat "$OUT/$name.rc" 2>/dev/null)" = 0 ] || status=1
done
if [ -d "$ROOT/build" ]; then
  touch "$history"
  # This run's times, and the earlier ones of files it did not run.
  awk 'NR == FNR { seen[$2] = 1; print; next } !($2 in seen)' "$OUT/seconds.txt" "$history" |
    sort -rn >"$history.tmp" && mv "$history.tmp" "$history"
fi
exit $status
