#!/usr/bin/env bash
# Installs the release .deb on a fresh Debian root (debootstrap, no container) and starts the
# program from the shell and from its menu entry under a virtual display; before that, lintian
# and systemd-analyze security judge the packages and the unit. Needs root and the Debian
# archive; run after `make package`. Usage: check-package-install.sh [ROOT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
ROOTFS=${1:-/tmp/zephion-clean-root}
SUITE=${SUITE:-bookworm}
MIRROR=${MIRROR:-http://deb.debian.org/debian}
shopt -s nullglob
debs=("$REPO"/build-release/packages/*.deb)
((${#debs[@]})) || { echo "check-package-install: no .deb in build-release/packages (make package)" >&2; exit 1; }

# What a distribution's archive checks first: lintian, pedantic, fails on any error or warning
# (informational tags are listed, not failed on). Overrides ship in the packages with reasons.
echo "--- lintian"
lintian_rc=0
lintian_out=$(lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning \
  "${debs[@]}" 2>&1) || lintian_rc=$?
printf '%s\n' "$lintian_out" | grep -v '^running with root privileges' || true
if [ "$lintian_rc" -ne 0 ] || printf '%s\n' "$lintian_out" | grep -qE '^[EW]: '; then
  echo "check-package-install: lintian reports errors or warnings" >&2
  exit 1
fi
unit_file=backend/packaging/zephion-backend.service
if command -v systemd-analyze >/dev/null; then
  echo "--- systemd-analyze security (target at most 2.0)"
  exposure=$(systemd-analyze security --offline=true "$unit_file" 2>&1 | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  echo "zephion-backend.service: ${exposure:-?}"
  awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.0) }' || { echo "check-package-install: the unit is exposed above 2.0" >&2; exit 1; }
fi

if [ ! -x "$ROOTFS/usr/bin/apt-get" ]; then
  rm -rf "$ROOTFS"
  debootstrap --variant=minbase "$SUITE" "$ROOTFS" "$MIRROR"
fi
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
for m in proc sys dev dev/pts; do
  mount --bind "/$m" "$ROOTFS/$m"
  mounted+=("$ROOTFS/$m")
done
mkdir -p "$ROOTFS/tmp/debs"
rm -f "$ROOTFS"/tmp/debs/*.deb
cp "${debs[@]}" "$ROOTFS/tmp/debs/"
cp /etc/resolv.conf "$ROOTFS/etc/resolv.conf" 2>/dev/null || true

in_root() { chroot "$ROOTFS" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -qq
# A root kept from an earlier run: purge what that run installed, so this is a first install.
in_root sh -c 'dpkg --purge zephion zephion-backend >/dev/null 2>&1 || true'
# The packages themselves, their dependencies from the archive, and a display to start on.
in_root sh -c 'apt-get install -y -qq --no-install-recommends /tmp/debs/*.deb'
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils xdotool >/dev/null

echo "--- from the shell"
in_root zephion --version
in_root zephion --invoke greet '{"name":"Debian"}'

echo "--- from the menu entry"
entry=$ROOTFS/usr/share/applications/com.zephi.desktop.desktop
[ -f "$entry" ] || { echo "no desktop entry installed" >&2; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
echo "Exec=$exec_line"
in_root sh -c "
  Xvfb :71 -screen 0 1280x900x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  xvfb=\$!
  export DISPLAY=:71 XDG_DATA_HOME=/tmp/xdg
  for i in \$(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  $exec_line >/tmp/app.log 2>&1 &
  app=\$!
  ok=1
  for i in \$(seq 1 150); do
    if xdotool search --onlyvisible --pid \$app >/dev/null 2>&1; then ok=0; break; fi
    kill -0 \$app 2>/dev/null || break
    sleep 0.1
  done
  sleep 2
  kill -0 \$app 2>/dev/null || ok=1
  [ \$ok -eq 0 ] && echo \"window mapped (X id \$(xdotool search --onlyvisible --pid \$app | head -n 1))\"
  kill \$app \$xvfb 2>/dev/null
  [ \$ok -eq 0 ] || { cat /tmp/app.log; exit 1; }
"
if [ -x "$ROOTFS/usr/bin/zephion-backend" ]; then
  echo "--- the backend"
  in_root zephion-backend --version
  # Enabled on first installation; an upgrade keeps an administrator's disable.
  wants=$ROOTFS/etc/systemd/system/multi-user.target.wants/zephion-backend.service
  [ -L "$wants" ] || { echo "the unit was not enabled on installation" >&2; exit 1; }
  rm "$wants" # what `systemctl disable` does
  in_root sh -c 'dpkg -i /tmp/debs/zephion-backend_*.deb >/dev/null'
  [ ! -e "$wants" ] || { echo "an upgrade enabled the unit the administrator disabled" >&2; exit 1; }
  echo "enabled on installation, still disabled after an upgrade"
  for page in zephion zephion-backend; do
    [ -f "$ROOTFS/usr/share/man/man1/$page.1.gz" ] || { echo "no manual page for $page" >&2; exit 1; }
  done
  unit=$ROOTFS/usr/lib/systemd/system/zephion-backend.service
  [ -f "$unit" ] || { echo "no systemd unit installed" >&2; exit 1; }
  grep -q -- '--http 127.0.0.1:' "$unit" || { echo "the unit does not bind loopback" >&2; exit 1; }
  grep -E '^(ExecStart|DynamicUser|StateDirectory)=' "$unit"
  # The unit's command, by hand (no systemd in the root): migrations from /usr/share, then
  # the health check and the schema over HTTP.
  in_root bash -c '
    set -e
    data=$(mktemp -d)
    zephion-backend serve --http 127.0.0.1:18391 --dir "$data" >/tmp/backend.log 2>&1 &
    pid=$!
    get() { exec 3<>/dev/tcp/127.0.0.1/18391 && printf "GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" "$1" >&3 && cat <&3; exec 3>&-; }
    ok=1
    for i in $(seq 1 100); do
      if get /api/health 2>/dev/null | grep -q "API is healthy"; then ok=0; break; fi
      sleep 0.1
    done
    [ $ok -eq 0 ] || { cat /tmp/backend.log; kill $pid; exit 1; }
    get /api/collections/wallet_transactions/records | head -n 1
    get "/authorize?callback=http://127.0.0.1:1/cb&state=s&code_challenge=$(printf %043d 0)&code_challenge_method=S256" | head -n 1
    kill $pid
    wait $pid || true
    rm -rf "$data"
    echo "backend served on loopback with the schema and hooks"
  '
fi
for deb in "${debs[@]}"; do
  name=$(dpkg-deb --field "$deb" Package)
  in_root dpkg-query -W -f='installed ${Package} ${Version}\n' "$name"
done
echo "check-package-install: ok"
