#pragma once
// Where the page starts and which origin counts as the app's own.
#include <optional>
#include <string>
#include <string_view>

namespace zephion {

// The development server's address when there is one, else the embedded page's.
std::string page_start_address(const std::optional<std::string>& dev_url,
                               std::string_view app_origin);

// "scheme://host[:port]" of the page's address: the embedded page's origin, or the
// development server's.
std::string page_origin(const std::optional<std::string>& dev_url, std::string_view app_origin);

}  // namespace zephion
