/*
 * Answers a URL path with decompressed bytes and a MIME type. find_asset normalises the path,
 * searches the table linearly for an exact match, inflates the entry on each call without caching,
 * and picks the type from the same normalised path, so "/" is served as text/html.
 */
#include "host/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace zephion {

namespace {

std::optional<std::string> decompress(const EmbeddedAsset& a) {
  std::string out(a.size, '\0');
  size_t out_size = a.size;
  auto* dest = reinterpret_cast<uint8_t*>(out.data());
  // out_size goes in as the buffer's capacity and comes back as the bytes written, so content
  // longer than a.size fails in the decoder and shorter content fails the comparison.
  if (BrotliDecoderDecompress(a.compressed_size, a.compressed, &out_size, dest) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != a.size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::string mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : types) {
    // The comparison is case-sensitive: "/a.PNG" falls through to application/octet-stream.
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) {
      return std::string(type);
    }
  }
  return "application/octet-stream";
}

std::optional<Asset> find_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
  // npos is the largest value, so min picks the earlier delimiter or keeps the whole path:
  // "/a.js?v=1#x" becomes "/a.js".
  path = path.substr(0, std::min(path.find('?'), path.find('#')));
  if (path.empty() || path == "/") path = "/index.html";
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const EmbeddedAsset& a) { return path == a.path; });
  if (it == table.end()) return std::nullopt;
  auto bytes = decompress(*it);
  if (!bytes) return std::nullopt;
  return Asset{std::move(*bytes), mime_type_for(path)};
}

}  // namespace zephion
