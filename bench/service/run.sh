#!/usr/bin/env bash
# The backend: start-up time, memory, and request rates of the operations the app uses most.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
exec node bench/service/bench.mjs
