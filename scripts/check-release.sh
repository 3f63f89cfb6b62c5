#!/usr/bin/env bash
# `make test`'s release suite: the release build and its packages (scripts/package.sh) must
# build with warnings as errors, since no other suite compiles the Release configuration, and
# the packages must pass lintian without an error or warning.
# Writes DIR/release.xml (JUnit) for the test summary.
set -uo pipefail
cd "$(dirname "$0")/.."
RESULTS=${1:?the results folder}
log=$RESULTS/release.log
failure=""
rc=0
if bash scripts/package.sh >"$log" 2>&1; then
  tail -n 8 "$log"
  # What an archive checks first (the install check runs it too): no error or warning.
  if ! lintian --pedantic --tag-display-limit 0 --fail-on error,warning build-release/packages/*.deb \
    >>"$log" 2>&1 || grep -qE '^[EW]: ' "$log"; then
    rc=1
    grep -E '^[EW]: ' "$log" || tail -n 20 "$log"
    failure="<failure message=\"lintian reports errors or warnings (see $log)\"/>"
  fi
  # Each package's copyright file lists what it carries.
  for want in "zephion:node_modules/react/" "zephion-backend:vendor/github.com/pocketbase/pocketbase/"; do
    pkg=${want%%:*}
    if ! grep -q "^Files: ${want#*:}" "build-release/package-docs/$pkg/copyright"; then
      rc=1
      failure="<failure message=\"the copyright file of $pkg does not list ${want#*:}\"/>"
    fi
  done
else
  rc=1
  tail -n 40 "$log"
  failure="<failure message=\"scripts/package.sh failed (see $log)\"/>"
fi
printf '<?xml version="1.0"?>\n<testsuite name="release"><testcase classname="release" name="release build and packages">%s</testcase></testsuite>\n' "$failure" >"$RESULTS/release.xml"
exit $rc
