/*
 * Decides one call by narrowing from the window to a grant naming both area and operation, then to
 * that grant's URL patterns. The first such grant settles the outcome: a URL it does not match is
 * refused without trying later grants.
 */
#include "shell/permission_table.h"

#include <fnmatch.h>

#include <algorithm>

#include "shell/json_args.h"

namespace zephion {

std::optional<std::string> check_plugin_call(const PermissionTable& table,
                                             const std::string& window_label,
                                             const std::string& area, const std::string& op,
                                             const nlohmann::json& args) {
  const std::string call = area + "." + op;
  auto window = std::find_if(table.begin(), table.end(), [&](const WindowPermissions& w) {
    return w.window_label == window_label;
  });
  if (window == table.end()) return call + " not allowed on window " + window_label;
  for (const auto& grant : window->grants) {
    if (grant.area != area) continue;
    if (std::find(grant.operations.begin(), grant.operations.end(), op) == grant.operations.end()) {
      continue;
    }
    // No patterns means the operation is allowed whatever its arguments are, so `url` is not even
    // read.
    if (grant.url_patterns.empty()) return std::nullopt;
    std::string text;
    try {
      text = CallArgs(op, args).string("url");
    } catch (const ArgsError& e) {
      return e.what();
    }
    for (const auto& pattern : grant.url_patterns) {
      // With flags 0 a `*` also matches slashes.
      if (fnmatch(pattern.c_str(), text.c_str(), 0) == 0) return std::nullopt;
    }
    return "Not allowed to open url " + text;
  }
  return call + " not allowed on window " + window_label;
}

}  // namespace zephion
