#!/usr/bin/env bash
# The economy's cost on the backend, each figure beside its reference (bench.mjs says which).
# BENCH_QUICK=1 for a short run; a first argument (throughput, fullday, load, engine) runs one part.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
export GOTOOLCHAIN=go1.27.3
exec node bench/backend/bench.mjs "$@"
