#!/usr/bin/env bash
# Runs a command apart from the other suites, so that several can run at once:
#   scripts/isolated.sh [--processes] LOCKFILE COMMAND [ARGS...]
#   scripts/isolated.sh --check          exits 0 where the namespaces below are allowed
# As root, in a network namespace of its own with only loopback, up: the League stand-in and the
# probe's tests serve the fixed 127.0.0.1:2999. With --processes also in a process namespace of
# its own, since the game detector reads every process in /proc and the e2e tests start
# processes named like games. Where namespaces are not allowed, in the shared network holding
# LOCKFILE, so that such commands take turns (the caller then runs no e2e files side by side).
set -uo pipefail
allowed() {
  command -v ip >/dev/null 2>&1 && unshare -n -p -f --mount-proc true 2>/dev/null
}
if [ "${1:-}" = "--check" ]; then
  allowed
  exit
fi
processes=()
if [ "${1:-}" = "--processes" ]; then
  processes=(-p -f --mount-proc)
  shift
fi
lock=${1:?a lock file}
shift
if allowed; then
  # Not exec: the shell stays the namespace's first process and the command its child.
  exec unshare -n "${processes[@]}" sh -c 'ip link set lo up && "$@"; exit $?' isolated "$@"
fi
exec flock "$lock" "$@"
