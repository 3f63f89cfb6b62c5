/*
 * Sorts a navigation address into the target that decides its handling. The app's origin is tested
 * first, then the scheme is extracted and compared with launcher, web and inline schemes in that
 * order. What matches none of them is refused.
 */
#include "shell/url_policy.h"

#include <algorithm>
#include <cctype>

#include "catalogue/game_table.h"

namespace zephion {

std::string uri_scheme(std::string_view uri) {
  const auto colon = uri.find(':');
  // A leading colon means an empty scheme, and returning here keeps scheme[0] below valid.
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme(uri.substr(0, colon));
  const bool valid =
      std::isalpha(static_cast<unsigned char>(scheme[0])) &&
      std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
  if (!valid) return "";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

NavigationTarget classify_navigation(std::string_view uri, std::string_view app_origin) {
  if (uri == app_origin ||
      (uri.substr(0, app_origin.size()) == app_origin && uri.size() > app_origin.size() &&
       (uri[app_origin.size()] == '/' || uri[app_origin.size()] == '?' ||
        uri[app_origin.size()] == '#'))) {
    return NavigationTarget::App;
  }
  const std::string scheme = uri_scheme(uri);
  // The schemes of the games' launch URLs.
  const auto launchers = catalogue::launcher_schemes();
  if (std::find(launchers.begin(), launchers.end(), scheme) != launchers.end()) {
    return NavigationTarget::Launcher;
  }
  if (scheme == "http" || scheme == "https") return NavigationTarget::Web;
  // Other about: addresses fall through to Refused.
  if (uri == "about:blank" || uri == "about:srcdoc" || scheme == "data" || scheme == "blob") {
    return NavigationTarget::Inline;
  }
  return NavigationTarget::Refused;
}

}  // namespace zephion
