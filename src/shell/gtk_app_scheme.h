#pragma once
// The app's own scheme: the embedded page served from the asset table, a secure origin no
// site can be.
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string_view>

#include "shell/shell.h"

namespace zephion {

inline constexpr const char* kAppScheme = "zephion";
inline constexpr const char* kAppOrigin = "zephion://app";

using AssetSource = std::function<std::optional<PageAsset>(std::string_view path)>;

// Answers zephion://app/<path> from `assets` (404 for anything else). The context keeps
// `assets` for as long as it lives.
void register_app_scheme(WebKitWebContext* context, AssetSource assets);

}  // namespace zephion
