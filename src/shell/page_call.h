#pragma once
// A call as the page posts it: JSON text {token, command, args}.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/json_parse.h"

namespace zephion {

struct PageCall {
  std::string command;
  nlohmann::json args;   // an empty object when the page sent none
  RepeatedKeys repeats;  // the keys the message repeated, for `args` (moved, never copied)
};

// The call, or nothing when the text is not a call of this page: longer than
// kMaxCallTextBytes, not JSON, arguments nested
// deeper than kMaxArgumentNesting, a token that is not this page's, a command that is not a
// string. The page is answered "malformed call" then.
std::optional<PageCall> parse_page_call(std::string_view text, std::string_view token);

}  // namespace zephion
