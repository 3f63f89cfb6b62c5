// The main window's permission table, checked as the shell checks every page call.
#include <gtest/gtest.h>

#include "host/permissions.h"

namespace zephion {
namespace {

using nlohmann::json;

// One question to the permission table: which window asks, for which area and operation, with
// which arguments, and whether it should be allowed.
struct Call {
  const char* label;
  const char* window;
  const char* area;
  const char* op;
  json args;
  bool allowed;
};

// GoogleTest picks this up by argument-dependent lookup, so a failure shows the row's label rather
// than the raw bytes of the struct.
void PrintTo(const Call& c, std::ostream* os) { *os << c.label; }

class MainWindowPermissions : public ::testing::TestWithParam<Call> {};

TEST_P(MainWindowPermissions, Decides) {
  const Call& c = GetParam();
  // The result is the reason for a refusal, and an empty optional means the call is allowed. That
  // is why the next check negates has_value.
  const auto refusal = check_plugin_call(main_window_permissions(), c.window, c.area, c.op, c.args);
  EXPECT_EQ(!refusal.has_value(), c.allowed) << refusal.value_or("allowed");
  if (refusal) {
    // A refusal has to say why, so an empty text fails even when refusing was right.
    EXPECT_FALSE(refusal->empty());
  }
}

const Call kCalls[] = {
    {"is_maximized", "main", "window", "is_maximized", json::object(), true},
    {"minimize", "main", "window", "minimize", json::object(), true},
    {"toggle_maximize", "main", "window", "toggle_maximize", json::object(), true},
    {"internal_toggle", "main", "window", "internal_toggle_maximize", json::object(), true},
    {"hide", "main", "window", "hide", json::object(), true},
    {"close", "main", "window", "close", json::object(), true},
    {"start_dragging", "main", "window", "start_dragging", json::object(), true},
    {"resize_drag", "main", "window", "start_resize_dragging", json{{"value", "East"}}, true},
    {"event_listen", "main", "event", "listen", json{{"event", "x"}}, true},
    {"event_unlisten", "main", "event", "unlisten", json::object(), true},
    {"always_on_top", "main", "window", "set_always_on_top", json{{"value", true}}, false},
    {"set_size", "main", "window", "set_size", json::object(), false},
    {"set_position", "main", "window", "set_position", json::object(), false},
    {"set_decorations", "main", "window", "set_decorations", json::object(), false},
    {"create_window", "main", "window", "create", json::object(), false},
    {"create_webview", "main", "webview", "create_webview", json::object(), false},
    {"unknown_area", "main", "shell", "execute", json::object(), false},
    {"other_window", "settings", "window", "minimize", json::object(), false},
    {"open_https", "main", "opener", "open_url", json{{"url", "https://zephi.gg/x"}}, true},
    {"open_http", "main", "opener", "open_url", json{{"url", "http://127.0.0.1:8090/"}}, true},
    {"open_mailto", "main", "opener", "open_url", json{{"url", "mailto:a@b.c"}}, true},
    {"open_tel", "main", "opener", "open_url", json{{"url", "tel:+123"}}, true},
    {"open_file", "main", "opener", "open_url", json{{"url", "file:///etc/passwd"}}, false},
    {"open_javascript", "main", "opener", "open_url", json{{"url", "javascript:alert(1)"}}, false},
    {"open_steam", "main", "opener", "open_url", json{{"url", "steam://run/730"}}, false},
    {"open_upper_scheme", "main", "opener", "open_url", json{{"url", "HTTPS://x"}}, false},
    {"open_no_url", "main", "opener", "open_url", json::object(), false},
    {"open_url_number", "main", "opener", "open_url", json{{"url", 5}}, false},
    {"reveal", "main", "opener", "reveal_item_in_dir", json{{"path", "/tmp/x"}}, true},
};

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Calls, MainWindowPermissions, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zephion
