#!/usr/bin/env bash
# Runs every benchmark script bench/<name>/run.sh against the built tree.
set -uo pipefail
cd "$(dirname "$0")/.."
for script in bench/*/run.sh; do
  echo "=== $script"
  bash "$script"
done
