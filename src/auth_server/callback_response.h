#pragma once
// The HTTP reply the browser gets from a sign-in listener.

#include <string>
#include <string_view>

namespace zephion::auth {

// Shown when the redirect's state is missing or wrong.
std::string failure_page();

// Shown when the state matched; its button leads to `site_url`.
std::string success_page(std::string_view site_url);

// Status line, headers and `body`, ready to write to the connection.
std::string http_response(std::string_view body);

}  // namespace zephion::auth
