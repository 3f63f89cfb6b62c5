#pragma once
// The web UI built into the executable: Brotli-compressed files keyed by URL path.
#include <cstddef>
#include <span>

namespace zephion {

struct EmbeddedAsset {
  const char* path;  // absolute URL path, e.g. "/index.html"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // decompressed size
};

// Generated at build time from ZEPHION_WEB_DIST.
std::span<const EmbeddedAsset> embedded_assets();

// The 256 x 256 window icon (PNG), embedded apart from the asset table.
std::span<const unsigned char> window_icon_png();

}  // namespace zephion
