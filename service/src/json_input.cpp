/*
 * Measures bracket depth in one pass before parsing, so text nested too deeply is refused without
 * being parsed. Failures come back as a discarded value, not an exception.
 */
#include "json_input.h"

namespace zephion::service {

nlohmann::json parseJsonInput(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skipping the escaped character keeps \" from ending the string, where brackets do not
      // count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace zephion::service
