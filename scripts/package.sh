#!/usr/bin/env bash
# `make package`: a release build (no tests, no --dev page source, stripped) in build-release/
# and the .deb packages in build-release/packages/, with their sizes beside the 10 MB target.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=build-release
JOBS=${JOBS:-$(nproc)}
# Debian's hardening flags, as a distribution's build would pass them: fortified functions and
# format checks, stack protector, position-independent code, read-only relocations bound at
# start-up. CMake reads the preprocessor flags only through CFLAGS / CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
# Flags are read when a build folder is first configured: start afresh when they changed.
flags="$CFLAGS|$CXXFLAGS|$LDFLAGS"
if [ -f "$OUT/CMakeCache.txt" ] && [ "$(cat "$OUT/.buildflags" 2>/dev/null)" != "$flags" ]; then
  rm -rf "$OUT"
fi
# The service the packaged program reaches with no setting: ZEPHION_DEFAULT_API_URL (and _WEB_URL,
# _SITE_URL) in the environment, else the build's default (a backend on this machine).
urls=()
for url in ZEPHION_DEFAULT_API_URL ZEPHION_DEFAULT_WEB_URL ZEPHION_DEFAULT_SITE_URL; do
  [ -n "${!url:-}" ] && urls+=("-D$url=${!url}")
done
cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHION_WERROR=ON \
  -DZEPHION_TESTS=OFF -DZEPHION_DEV_SERVER=OFF -DZEPHION_MAN_PAGES=ON -DCMAKE_INSTALL_PREFIX=/usr \
  "${urls[@]}"
printf '%s' "$flags" >"$OUT/.buildflags"
cmake --build "$OUT" -j "$JOBS"

# Test-only switches stay out of the release build's help (and so of its manual page).
if "$OUT/zephion" --help | grep -q -- --automation; then
  echo "package: the release build's --help lists --automation" >&2
  exit 1
fi

# The embedded page must be the production bundle: no dev-server client, no source maps.
if grep -aqE '@vite/client|@react-refresh|127\.0\.0\.1:1420' "$OUT/zephion"; then
  echo "package: the release binary refers to the development server" >&2
  exit 1
fi
if find web/dist -name '*.map' | grep -q .; then
  echo "package: web/dist holds source maps" >&2
  exit 1
fi

rm -rf "$OUT/packages"
(cd "$OUT" && cpack -B "$PWD/packages" >/dev/null)
rm -rf "$OUT/packages/_CPack_Packages"

limit=$((10 * 1000 * 1000))
report() {
  local what=$1 file=$2 size
  size=$(stat -c %s "$file")
  awk -v w="$what" -v s="$size" -v l="$limit" \
    'BEGIN { printf "%-34s %10d bytes  %5.2f MB  (target at most 10 MB) %s\n", w, s, s / 1e6, s <= l ? "ok" : "OVER" }'
  [ "$size" -le "$limit" ]
}
status=0
strip -o "$OUT/zephion.stripped" "$OUT/zephion"
report "zephion (stripped)" "$OUT/zephion.stripped" || status=1
for deb in "$OUT"/packages/*.deb; do
  report "$(basename "$deb")" "$deb" || status=1
  dpkg-deb --field "$deb" Package Version Depends | sed 's/^/    /'
done

# The page's scripts and styles as they travel gzip-compressed (fonts and images aside).
bundle_limit=250000
bundle=0
for asset in web/dist/assets/*.js web/dist/assets/*.css; do
  bundle=$((bundle + $(gzip -9c "$asset" | wc -c)))
done
awk -v s="$bundle" -v l="$bundle_limit" \
  'BEGIN { printf "%-34s %10d bytes  %5.1f KB  (budget at most 250 KB) %s\n", "web bundle (JS + CSS, gzip)", s, s / 1e3, s <= l ? "ok" : "OVER" }'
[ "$bundle" -le "$bundle_limit" ] || status=1
exit $status
