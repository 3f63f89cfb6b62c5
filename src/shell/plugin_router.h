#pragma once
// The page's shell operations ("plugin:<area>|<op>"): the permission check, the arguments of
// each operation and its reply. Toolkit work goes through PluginBackend, so everything here
// runs without a display. Every call answers; a bad argument is refused with the bridge's
// "invalid args `KEY` for command `OP`: ..." text.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/permission_table.h"

namespace zephion {

struct PluginResult {
  bool ok = false;
  nlohmann::json value;  // the result, or the refusal text when !ok

  static PluginResult success(nlohmann::json v) { return {true, std::move(v)}; }
  static PluginResult failure(std::string text) { return {false, std::move(text)}; }
};

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct PluginBackend {
  // A window operation of the main window; `direction` is set for start_resize_dragging only.
  std::function<PluginResult(const std::string& op, const std::string& direction)> window;
  // Each returns the error text on failure.
  std::function<std::optional<std::string>(const std::string& url)> open_url;
  std::function<std::optional<std::string>(const std::string& path)> reveal_item;
  std::function<void(const std::string& event, const nlohmann::json& payload)> emit;
  // Encoded image (PNG, ...) to pixels; nothing when it cannot be decoded.
  std::function<std::optional<RgbaImage>(std::span<const std::uint8_t> bytes)> decode_image;
  // The folder of a base-directory number (1 audio ... 23 template); nothing when unknown.
  std::function<std::optional<std::filesystem::path>(std::uint32_t directory)> directory;
  // A desktop notification: title, body, whether it may sound, the screen a click opens.
  std::function<void(const std::string& title, const std::string& body, bool sound,
                     const std::string& screen)>
      notify;
  // One line of the page's log: its level name, module and message.
  std::function<void(const std::string& level, const std::string& source,
                     const std::string& message)>
      log;
};

class HandleTable;

class PluginRouter {
 public:
  PluginRouter(PermissionTable permissions, std::string window_label, AppIdentity identity,
               PluginBackend backend);
  ~PluginRouter();
  PluginRouter(const PluginRouter&) = delete;
  PluginRouter& operator=(const PluginRouter&) = delete;

  // `call` is "area|op" (what follows "plugin:"). Never throws for anything the page sends.
  PluginResult call(const std::string& call, const nlohmann::json& args);

 private:
  PluginResult dispatch(const std::string& area, const std::string& op, const nlohmann::json& args);

  PermissionTable permissions_;
  std::string window_label_;
  AppIdentity identity_;
  PluginBackend backend_;
  std::uint32_t next_listener_id_ = 1;
  std::unique_ptr<HandleTable> handles_;  // images, menus and tray handles by resource id
};

}  // namespace zephion
