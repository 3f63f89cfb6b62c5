#!/usr/bin/env bash
# Installs the release .deb on a fresh Debian root (debootstrap, no container) and starts the
# program from the shell and from its menu entry under a virtual display. Needs root and the
# Debian archive; run after `make package`. Usage: check-package-install.sh [ROOT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
ROOTFS=${1:-/tmp/zephion-clean-root}
SUITE=${SUITE:-bookworm}
MIRROR=${MIRROR:-http://deb.debian.org/debian}
shopt -s nullglob
debs=("$REPO"/build-release/packages/*.deb)
((${#debs[@]})) || { echo "check-package-install: no .deb in build-release/packages (make package)" >&2; exit 1; }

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
  [ \$ok -eq 0 ] && echo "window mapped (X id \$(xdotool search --onlyvisible --pid \$app | head -n 1))"
  kill \$app \$xvfb 2>/dev/null
  [ \$ok -eq 0 ] || { cat /tmp/app.log; exit 1; }
"
for deb in "${debs[@]}"; do
  name=$(dpkg-deb --field "$deb" Package)
  in_root dpkg-query -W -f='installed ${Package} ${Version}\n' "$name"
done
echo "check-package-install: ok"
