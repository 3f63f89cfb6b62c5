#pragma once
// JSON text parsing that remembers repeated object keys, which a plain parse would fold into
// one. An object that repeated a key carries the repeated names under `kRepeatedKeysMarker`.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/json_args.h"

namespace zephion {

inline constexpr const char* kRepeatedKeysMarker = "\x01repeated";

// Throws nlohmann::json::parse_error on malformed text and on arguments nested more than
// kMaxArgumentNesting levels deep; `wrapper_levels` is how far below the top of the text the
// arguments sit (1 for a `--invoke -` line [NAME, ARGS]).
nlohmann::json parse_json_keeping_repeats(std::string_view text, std::size_t wrapper_levels = 0);

}  // namespace zephion
