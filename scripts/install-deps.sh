#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Skips apt entirely when everything is already present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver libayatana-appindicator3-dev
  dbus-daemon python3-gi gir1.2-glib-2.0
  libbrotli-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libyaml-dev
  librsvg2-bin xvfb xauth openbox imagemagick x11-utils xdotool
  curl openssl ca-certificates procps iproute2
  chromium chromium-driver
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file
  clang libclang-rt-14-dev
)
# `make test-windows` also needs the Windows cross compiler and Wine.
if [ "${1:-}" = "--windows" ]; then
  PKGS+=(g++-mingw-w64-x86-64 wine64 wine)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The backend (PocketBase, backend/go.mod) needs Go 1.25 or newer, which Debian 12 does not ship
# (golang-go is 1.19): the build takes the toolchain in /usr/local/go or on PATH, and the
# modules from the Go module proxy, pinned by backend/go.sum.
GO=$(command -v /usr/local/go/bin/go || command -v go || true)
if [ -z "$GO" ]; then
  echo "install-deps: Go 1.25 or newer is needed for the backend (expected /usr/local/go/bin/go)" >&2
  exit 1
fi
go_minor=$("$GO" env GOVERSION | sed -E 's/^go1\.([0-9]+).*/\1/')
if [ "${go_minor:-0}" -lt 25 ]; then
  echo "install-deps: $("$GO" env GOVERSION) is too old for the backend (Go 1.25 or newer)" >&2
  exit 1
fi
(cd "$(dirname "$0")/../backend" && GOFLAGS=-mod=readonly GOTOOLCHAIN=local "$GO" mod download)
