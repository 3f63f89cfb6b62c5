#pragma once
// Everything the shell is started with: settings, window configuration, embedded assets and
// the permission tables. Built once at start-up.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "host/embedded_assets.h"
#include "host/options.h"
#include "shell/shell.h"

namespace zephion {

struct AppContext {
  Options options;
  WindowConfig window;
  PermissionTable permissions;
  std::span<const EmbeddedAsset> assets;
  nlohmann::json page_config;  // {apiUrl, webUrl, siteUrl, version}
};

WindowConfig main_window_config();

// Throws std::runtime_error when the context cannot be built (data directory unusable,
// no entry page among the assets).
AppContext build_app_context(const Options& options, std::span<const EmbeddedAsset> assets);

// Runs `task` on a new thread with an 8 MiB stack and waits for it. Returns the message of
// an exception `task` threw. Throws std::system_error when the thread cannot be created.
std::optional<std::string> run_on_large_stack(const std::function<void()>& task);

}  // namespace zephion
