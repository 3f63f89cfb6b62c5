#!/usr/bin/env bash
# `make test`'s release suite: the release build and its packages (scripts/package.sh) must
# build with warnings as errors, since no other suite compiles the Release configuration.
# Writes DIR/release.xml (JUnit) for the test summary.
set -uo pipefail
cd "$(dirname "$0")/.."
RESULTS=${1:?the results folder}
log=$RESULTS/release.log
if bash scripts/package.sh >"$log" 2>&1; then
  tail -n 8 "$log"
  printf '<?xml version="1.0"?>\n<testsuite name="release"><testcase classname="release" name="release build and packages"/></testsuite>\n' >"$RESULTS/release.xml"
  exit 0
fi
tail -n 40 "$log"
printf '<?xml version="1.0"?>\n<testsuite name="release"><testcase classname="release" name="release build and packages"><failure message="scripts/package.sh failed (see %s)"/></testcase></testsuite>\n' "$log" >"$RESULTS/release.xml"
exit 1
