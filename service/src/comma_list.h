#pragma once

#include <string>
#include <vector>

namespace zephion::service {

// "a, b,,c" -> {"a", "b", "c"}: the terms of a comma-separated query value, each trimmed of
// spaces and tabs, empty ones dropped.
inline std::vector<std::string> commaList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string term = text.substr(start, end - start);
    start = end + 1;
    const auto b = term.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    out.push_back(term.substr(b, term.find_last_not_of(" \t") - b + 1));
  }
  return out;
}

}  // namespace zephion::service
