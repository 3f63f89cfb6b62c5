#include "platform/shallow_json.h"

#include <utility>

#include "json/json_builder.h"

namespace zephion::platform {

nlohmann::json parse_json_shallow(std::string_view text, std::size_t max_depth) {
  JsonBuildOptions options;
  options.max_open = max_depth + 1;  // the top level and `max_depth` below it
  options.too_deep = JsonBuildOptions::TooDeep::kDrop;
  return std::move(build_json(text, options).value);
}

}  // namespace zephion::platform
