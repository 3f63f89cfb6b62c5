#!/usr/bin/env bash
# The backend: start-up time, memory, and request rates of the operations the app uses most.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/service/bench.mjs
