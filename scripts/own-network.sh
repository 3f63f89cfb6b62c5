#!/usr/bin/env bash
# Runs a command whose servers take fixed loopback ports (the League stand-in and the probe's
# tests on 127.0.0.1:2999), so that several can run at once:
#   scripts/own-network.sh LOCKFILE COMMAND [ARGS...]
# As root, in a network namespace of its own with only loopback, up. Where that is not allowed,
# in the shared network holding LOCKFILE, so that such commands take turns.
set -uo pipefail
lock=${1:?a lock file}
shift
if unshare -n true 2>/dev/null && command -v ip >/dev/null 2>&1; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' own-network "$@"
fi
exec flock "$lock" "$@"
