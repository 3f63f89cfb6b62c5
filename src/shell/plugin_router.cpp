/*
 * Answers the page's shell calls. A call string is split into area and operation, checked against
 * the permission table for this window, and only then dispatched through a chain of area tests.
 * Work that needs the toolkit goes to the backend's functions, resource handles go to the handle
 * table, and identity and listener ids come from the router itself. Exceptions thrown on the way
 * become failure replies in one place, so branches can read arguments without guarding each one.
 */
#include "shell/plugin_router.h"

#include "shell/json_args.h"
#include "shell/plugin_handles.h"

namespace zephion {

namespace {

using nlohmann::json;

// An empty optional means the backend reported no error, which the page sees as a null result.
PluginResult from_error(const std::optional<std::string>& error) {
  return error ? PluginResult::failure(*error) : PluginResult::success(nullptr);
}

}  // namespace

PluginRouter::PluginRouter(PermissionTable permissions, std::string window_label,
                           AppIdentity identity, PluginBackend backend)
    : permissions_(std::move(permissions)),
      window_label_(std::move(window_label)),
      identity_(std::move(identity)),
      backend_(std::move(backend)),
      handles_(std::make_unique<HandleTable>()) {}

PluginRouter::~PluginRouter() = default;

PluginResult PluginRouter::call(const std::string& call, const json& args) {
  // Only the first bar splits: "app|name" gives "app" and "name", while "a|b|c" gives "a" and
  // "b|c".
  const auto bar = call.find('|');
  if (bar == std::string::npos) return PluginResult::failure("plugin:" + call + " not found");
  const std::string area = call.substr(0, bar);
  const std::string op = call.substr(bar + 1);
  try {
    // The check runs before dispatch so that a refused call has no effect, and inside the try so
    // that an exception from it is answered too.
    if (auto refusal = check_plugin_call(permissions_, window_label_, area, op, args)) {
      return PluginResult::failure(*refusal);
    }
    return dispatch(area, op, args);
  } catch (const ArgsError& e) {
    // Passed on without the "plugin:" prefix that other exceptions get.
    return PluginResult::failure(e.what());
  } catch (const std::exception& e) {
    // Whatever the page sent, the call is answered and the host stays up.
    return PluginResult::failure("plugin:" + call + ": " + e.what());
  }
}

PluginResult PluginRouter::dispatch(const std::string& area, const std::string& op,
                                    const json& raw) {
  const CallArgs args(op, raw);
  if (area == "window" && backend_.window) {
    // Stays empty for operations other than start_resize_dragging. With both keys present "value"
    // wins, and with neither "value" is the one asked for.
    std::string direction;
    if (op == "start_resize_dragging") {
      // The page passes the direction as {value: "NorthWest"}; {direction: ...} also works.
      direction = args.has("value") || !args.has("direction") ? args.string("value")
                                                              : args.string("direction");
    }
    return backend_.window(op, direction);
  }
  if (area == "webview" && op == "get_all_webviews") {
    return PluginResult::success(
        json::array({{{"label", window_label_}, {"windowLabel", window_label_}}}));
  }
  if (area == "event") {
    if (op == "listen") {
      (void)args.string("event");
      // Ids start at 1 and are not stored here, so unlisten below checks its arguments and removes
      // nothing.
      return PluginResult::success(next_listener_id_++);
    }
    if (op == "unlisten") {
      (void)args.string("event");
      (void)args.u32("eventId");
      return PluginResult::success(nullptr);
    }
    if (op == "emit") {
      const std::string event = args.string("event");
      if (backend_.emit) backend_.emit(event, args.any("payload"));
      return PluginResult::success(nullptr);
    }
  }
  if (area == "app") {
    if (op == "name") return PluginResult::success(identity_.product_name);
    if (op == "version") return PluginResult::success(identity_.version);
    if (op == "identifier") return PluginResult::success(identity_.identifier);
  }
  if (area == "opener") {
    if (op == "open_url" && backend_.open_url)
      return from_error(backend_.open_url(args.string("url")));
    if (op == "reveal_item_in_dir" && backend_.reveal_item) {
      return from_error(backend_.reveal_item(args.string("path")));
    }
  }
  if (area == "notification" && op == "notify") {
    // The arguments are read before the backend is tested, so a bad call is refused even where no
    // notifier is set.
    const std::string title = args.string("title");
    const std::string body = args.string("body");
    const bool sound = args.boolean("sound");
    const std::string screen = args.string("screen");
    if (backend_.notify) backend_.notify(title, body, sound, screen);
    return PluginResult::success(nullptr);
  }
  if (area == "log" && op == "write") {
    const std::string level = args.string("level");
    const std::string source = args.string("module");
    const std::string message = args.string("message");
    if (backend_.log) backend_.log(level, source, message);
    return PluginResult::success(nullptr);
  }
  if (area == "path") return path_operation(op, args, backend_);
  if (area == "image") return handles_->image(op, args, backend_);
  if (area == "resources") return handles_->resources(op, args);
  if (area == "menu") return handles_->menu(op, args);
  if (area == "tray") return handles_->tray(op, args);
  // Also reached by a known area whose operation matched nothing or whose backend function is
  // unset.
  return PluginResult::failure("plugin:" + area + "|" + op + " not found");
}

}  // namespace zephion
