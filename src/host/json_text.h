#pragma once
// JSON text parsing that remembers repeated object keys, which a plain parse would fold into
// one. An object that repeated a key carries the repeated names under `kRepeatedKeysMarker`.
#include <nlohmann/json.hpp>
#include <string_view>

namespace zephion {

inline constexpr const char* kRepeatedKeysMarker = "\x01repeated";

// Throws nlohmann::json::parse_error on malformed text.
nlohmann::json parse_json_keeping_repeats(std::string_view text);

}  // namespace zephion
