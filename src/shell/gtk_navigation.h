#pragma once
// What the page may open: its own addresses in place, web and launcher addresses handed to
// the system, never a second window.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace zephion {

struct NavigationRules {
  std::string app_origin;
  std::optional<std::string> opener_program;  // instead of the system's default handler
};

// The view keeps `rules` for as long as it lives.
void guard_navigation(WebKitWebView* view, NavigationRules rules);

}  // namespace zephion
