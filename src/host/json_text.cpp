#include "host/json_text.h"

namespace zephion {

ParsedArguments parse_json_keeping_repeats(std::string_view text, std::size_t wrapper_levels) {
  ParsedArguments parsed;
  parsed.value = parse_call_json(text, kMaxArgumentNesting + wrapper_levels, &parsed.repeats);
  return parsed;
}

}  // namespace zephion
