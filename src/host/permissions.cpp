#include "host/permissions.h"

#include "host/app_identity.h"

namespace zephion {

PermissionTable main_window_permissions() {
  // Default grants: queries, show/hide/focus, minimise/maximise, close, dragging. Nothing
  // that creates windows or changes size, position, decorations or always-on-top.
  PluginGrant window{"window",
                     {"is_maximized", "is_minimized",    "is_visible",
                      "is_focused",   "is_fullscreen",   "is_decorated",
                      "is_resizable", "title",           "show",
                      "hide",         "hide_to_tray",    "set_focus",
                      "minimize",     "unminimize",      "maximize",
                      "unmaximize",   "toggle_maximize", "internal_toggle_maximize",
                      "close",        "start_dragging",  "start_resize_dragging",
                      "inner_size",   "outer_size",      "scale_factor"},
                     {}};
  PluginGrant webview{"webview", {"get_all_webviews"}, {}};
  PluginGrant event{"event", {"listen", "unlisten", "emit"}, {}};
  PluginGrant app{"app", {"version", "name", "identifier"}, {}};
  PluginGrant image{"image", {"new", "from_bytes", "from_path", "rgba", "size"}, {}};
  PluginGrant path{"path",
                   {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname",
                    "basename", "is_absolute"},
                   {}};
  PluginGrant resources{"resources", {"close"}, {}};
  PluginGrant menu{"menu",
                   {"new", "append", "prepend", "remove", "items", "text", "set_text", "is_enabled",
                    "set_enabled", "is_checked", "set_checked"},
                   {}};
  PluginGrant tray{"tray",
                   {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip",
                    "set_title", "set_visible"},
                   {}};
  PluginGrant opener{"opener", {"open_url"}, {"mailto:*", "tel:*", "http://*", "https://*"}};
  PluginGrant reveal{"opener", {"reveal_item_in_dir"}, {}};
  PluginGrant log{"log", {"write"}, {}};
  PluginGrant notification{"notification", {"notify"}, {}};
  return {WindowPermissions{kMainWindowLabel,
                            {window, webview, event, app, image, path, resources, menu, tray,
                             opener, reveal, log, notification}}};
}

}  // namespace zephion
