#!/usr/bin/env bash
# `make test`'s release suite: the release build and its packages (scripts/package.sh) must
# build with warnings as errors, since no other suite compiles the Release configuration.
# Writes DIR/release.xml (JUnit) for the test summary.
set -uo pipefail
cd "$(dirname "$0")/.."
RESULTS=${1:?the results folder}
log=$RESULTS/release.log
failure=""
rc=0
if bash scripts/package.sh >"$log" 2>&1; then
  tail -n 8 "$log"
else
  rc=1
  tail -n 40 "$log"
  failure="<failure message=\"scripts/package.sh failed (see $log)\"/>"
fi
printf '<?xml version="1.0"?>\n<testsuite name="release"><testcase classname="release" name="release build and packages">%s</testcase></testsuite>\n' "$failure" >"$RESULTS/release.xml"
exit $rc
