#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace zephion::service {

inline constexpr size_t kMaxJsonDepth = 64;

// Parses outside input; anything malformed or nested deeper than kMaxJsonDepth reads as
// discarded (deep nesting would exhaust the stack when the value is written back out).
nlohmann::json parseJsonInput(std::string_view text);

}  // namespace zephion::service
