#pragma once
// The window-shell layer the host talks to. One backend per platform (GTK 3 + WebKitGTK here).
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/json_parse.h"
#include "shell/permission_table.h"

namespace zephion {

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool decorations = false;
  bool resizable = true;
  // Opaque colour painted before and behind the page, 0xRRGGBB.
  unsigned background_rgb = 0;
};

struct PageAsset {
  std::string bytes;
  std::string mime_type;
};

// Delivers the one reply of a page call. Callable once, from any thread; `ok` false means
// rejection with `value` (a string).
using PageReply = std::function<void(bool ok, nlohmann::ordered_json value)>;
// Receives every page call that is not a shell operation ("plugin:..."), with the keys the
// call's text repeated.
using CommandHandler = std::function<void(const std::string& command, nlohmann::json args,
                                          PageReply reply, RepeatedKeys repeats)>;

class Shell;

// The notification-area icon: a way back to a window that Close has hidden.
struct TrayConfig {
  std::string id;     // the item's id on the bus
  std::string title;  // shown by tray hosts as the item's name and tooltip
  std::string show_label;
  std::string quit_label;
  std::filesystem::path icon_file;  // a PNG; its folder becomes the icon theme path
};

struct ShellConfig {
  std::string app_name;      // also the name the automation session reports
  std::string product_name;  // what the page's plugin:app|name answers
  std::string identifier;    // plugin:app|identifier; names the app's config and cache folders
  int version_major = 0, version_minor = 0, version_micro = 0;
  WindowConfig window;
  std::function<std::optional<PageAsset>(std::string_view path)> assets;
  PermissionTable permissions;
  CommandHandler commands;
  // Published to the page as window.__ZEPHION_HOST__.config before any page script runs.
  nlohmann::json page_config;
  // Load the page from here instead of the embedded assets (development server).
  std::optional<std::string> dev_url;
  bool automation = false;
  std::filesystem::path data_dir;
  // Runs once with the main window in existence.
  std::function<void(Shell&)> setup;
  // Program run with a URL as its only argument instead of the system's default handler.
  std::optional<std::string> opener_program;
  // When set, start-up marks ("first_frame <epoch ms>", "first_render <epoch ms>") are
  // appended to this file, for the start-up benchmark.
  std::optional<std::filesystem::path> startup_trace;
  std::optional<TrayConfig> tray;
  // Receives the page's log lines (level name, module, message). Any thread.
  std::function<void(const std::string& level, const std::string& source,
                     const std::string& message)>
      log;
  // The engine's disk cache.
  std::filesystem::path cache_dir;
  // Open minimised, or only in the tray where a tray host shows the icon (an autostart).
  bool start_minimized = false;
};

class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop until the last window has closed; returns the exit code.
  virtual int run() = 0;
  // Sends an event to every window's page. Any thread; delivered on the UI thread.
  virtual void emit(const std::string& event, const nlohmann::ordered_json& payload) = 0;
  // Shows, un-minimises and raises the main window. Any thread; done on the UI thread.
  // `activation_token` is the desktop's permission to raise it, from the launch that asked
  // (empty when there is none).
  virtual void show_main_window(const std::string& activation_token) = 0;
  // Sets a window's icon from encoded image bytes; false when there is no such window or
  // the image cannot be decoded.
  virtual bool set_window_icon(const std::string& label, std::span<const unsigned char> png) = 0;
};

// Throws ShellError when the toolkit cannot start (no display). Lives in the window-shell
// module; the program reaches it through host/shell_loader.h.
std::unique_ptr<Shell> create_gtk_shell(ShellConfig config);

}  // namespace zephion
