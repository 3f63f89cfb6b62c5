#!/usr/bin/env bash
# `make package`: a release build (no tests, no --dev page source, stripped) in build-release/
# and the .deb packages in build-release/packages/, with their sizes beside the 10 MB target.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=build-release
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHION_WERROR=ON \
  -DZEPHION_TESTS=OFF -DZEPHION_DEV_SERVER=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$OUT" -j "$JOBS"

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
