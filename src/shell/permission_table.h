#pragma once
// Which page-side shell operations ("plugin:<area>|<op>") each window may call. The host
// supplies the table as data; the shell checks it on every call.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zephion {

struct PluginGrant {
  std::string area;
  std::vector<std::string> operations;
  // When set, the call's `url` argument must match one of these glob patterns.
  std::vector<std::string> url_patterns;
};

struct WindowPermissions {
  std::string window_label;
  std::vector<PluginGrant> grants;
};

using PermissionTable = std::vector<WindowPermissions>;

// nothing when allowed, else the refusal text.
std::optional<std::string> check_plugin_call(const PermissionTable& table,
                                             const std::string& window_label,
                                             const std::string& area, const std::string& op,
                                             const nlohmann::json& args);

}  // namespace zephion
