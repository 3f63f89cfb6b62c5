#!/usr/bin/env bash
# Installs the Debian packages the build and `make run` need (--run), or those and what the
# tests and the package checks need too (the default; `make deps`, `make test`).
# Skips apt entirely when everything is already present.
set -euo pipefail
# Building the program and the backend, and running it (headless `make run` included).
RUN_PKGS=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libyaml-dev libsqlite3-dev
  xvfb xauth openbox imagemagick x11-utils xdotool
  curl ca-certificates fonts-dejavu-core
)
# The suites of `make test` (C++, web, end to end, fuzz smoke, release) and the package checks.
TEST_PKGS=(
  clang-format libgtest-dev webkit2gtk-driver
  dbus-daemon python3-gi gir1.2-glib-2.0
  librsvg2-bin openssl procps sqlite3 iproute2
  chromium chromium-driver
  desktop-file-utils appstream dpkg-dev file
  lintian help2man debootstrap
  clang libclang-rt-14-dev
)
PKGS=("${RUN_PKGS[@]}")
case "${1:-}" in
  --run) ;;
  # `make test-windows` also needs the Windows cross compiler and Wine.
  --windows) PKGS+=("${TEST_PKGS[@]}" g++-mingw-w64-x86-64 wine64 wine) ;;
  "") PKGS+=("${TEST_PKGS[@]}") ;;
  *) echo "usage: install-deps.sh [--run | --windows]" >&2; exit 2 ;;
esac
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

# The backend (PocketBase, backend/go.mod) needs Go 1.27, which Debian 12 does not ship (golang-go
# is 1.19): the go command in /usr/local/go or on PATH (1.21 or newer, which can switch
# toolchains) fetches the pinned go1.27.3 toolchain from the Go module proxy with
# GOTOOLCHAIN=go1.27.3, and the modules from the same proxy, pinned by backend/go.sum.
GO=$(command -v /usr/local/go/bin/go || command -v go || true)
if [ -z "$GO" ]; then
  echo "install-deps: Go 1.21 or newer is needed for the backend (expected /usr/local/go/bin/go)" >&2
  exit 1
fi
go_minor=$("$GO" env GOVERSION | sed -E 's/^go1\.([0-9]+).*/\1/')
if [ "${go_minor:-0}" -lt 21 ]; then
  echo "install-deps: $("$GO" env GOVERSION) cannot fetch the backend's toolchain (Go 1.21 or newer)" >&2
  exit 1
fi
(cd "$(dirname "$0")/../backend" && GOFLAGS=-mod=readonly GOTOOLCHAIN=go1.27.3 "$GO" mod download)
