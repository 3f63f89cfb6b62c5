#pragma once
// Where a navigation of the page may go. The main frame never leaves the app's own page.
#include <string>
#include <string_view>

namespace zephion {

enum class NavigationTarget {
  App,       // the app's own origin: load it
  Inline,    // about:blank, data:, blob: (frames the page makes itself): load it
  Launcher,  // a game launcher URI: hand it to the system, stay on the page
  Web,       // http(s): open in the system browser, stay on the page
  Refused,   // anything else
};

NavigationTarget classify_navigation(std::string_view uri, std::string_view app_origin);

// Lower-cased scheme of `uri` without the colon, or "" when it has none.
std::string uri_scheme(std::string_view uri);

}  // namespace zephion
