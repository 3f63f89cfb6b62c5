#pragma once
// The resource-backed plugin areas (image, resources, menu, tray) and the stateless path area.
// Menus and trays are handles only: the frameless window has no menu bar, and the page's tray
// handles never reach the notification area (it holds only the host's own icon), so they hold
// what the page set and never appear on screen.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "shell/json_args.h"
#include "shell/plugin_router.h"

namespace zephion {

class HandleTable {
 public:
  PluginResult image(const std::string& op, const CallArgs& args, const PluginBackend& backend);
  PluginResult resources(const std::string& op, const CallArgs& args);
  PluginResult menu(const std::string& op, const CallArgs& args);
  PluginResult tray(const std::string& op, const CallArgs& args);

 private:
  struct MenuEntry {
    std::string kind;  // Menu, Submenu, MenuItem, Check, Icon, Predefined
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::uint32_t> items;  // for Menu and Submenu
  };
  struct TrayEntry {
    std::string id;
    std::optional<std::string> tooltip;
    std::optional<std::string> title;
    bool visible = true;
    std::optional<std::uint32_t> icon;
    std::optional<std::uint32_t> menu;
  };
  using Entry = std::variant<RgbaImage, MenuEntry, TrayEntry>;

  std::uint32_t add(Entry entry);
  template <typename T>
  T& get(const CallArgs& args, const char* key, std::uint32_t rid);
  MenuEntry& menu_at(const CallArgs& args, const char* key);
  std::uint32_t menu_ref(const CallArgs& args, const char* key, const nlohmann::json& ref);

  std::map<std::uint32_t, Entry> entries_;
  std::uint32_t next_rid_ = 1;
  std::uint32_t next_auto_id_ = 1;
};

PluginResult path_operation(const std::string& op, const CallArgs& args,
                            const PluginBackend& backend);

}  // namespace zephion
