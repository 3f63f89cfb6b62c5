/*
 * Chooses the page's start address and its origin, both led by the development URL when one is
 * set.
 */
#include "shell/page_origin.h"

namespace zephion {

std::string page_start_address(const std::optional<std::string>& dev_url,
                               std::string_view app_origin) {
  return dev_url ? *dev_url : std::string(app_origin) + "/index.html";
}

std::string page_origin(const std::optional<std::string>& dev_url, std::string_view app_origin) {
  if (!dev_url) return std::string(app_origin);
  const auto& u = *dev_url;
  const auto slash = u.find('/', u.find("//") + 2);
  return slash == std::string::npos ? u : u.substr(0, slash);
}

}  // namespace zephion
