#pragma once
// Serving the embedded web UI by path.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/embedded_assets.h"

namespace zephion {

struct Asset {
  std::string bytes;
  std::string mime_type;
};

// Looks `path` up (query and fragment ignored, "/" means "/index.html") and returns the
// decompressed content, or nothing for an unknown path or a corrupt entry.
std::optional<Asset> find_asset(std::span<const EmbeddedAsset> table, std::string_view path);

std::string mime_type_for(std::string_view path);

}  // namespace zephion
