#pragma once
// JSON text of command arguments, parsed with the nesting limit; the object keys it repeated
// come beside the value (a plain parse would fold them into one silently).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/json_args.h"
#include "shell/json_parse.h"

namespace zephion {

struct ParsedArguments {
  nlohmann::json value;
  RepeatedKeys repeats;  // about `value` and what is moved out of it
};

// Throws nlohmann::json::parse_error on malformed text and on arguments nested more than
// kMaxArgumentNesting levels deep; `wrapper_levels` is how far below the top of the text the
// arguments sit (1 for a `--invoke -` line [NAME, ARGS]).
ParsedArguments parse_json_keeping_repeats(std::string_view text, std::size_t wrapper_levels = 0);

}  // namespace zephion
