#pragma once
// JSON from outside (launcher files, League's replies) parsed in one pass, in time and memory
// linear in the text, keeping only the levels a reader looks at.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zephion::platform {

// The document with every value nested more than `max_depth` levels below the top dropped
// (an object member with its key). Discarded (is_discarded()) when the text is not JSON.
nlohmann::json parse_json_shallow(std::string_view text, std::size_t max_depth);

}  // namespace zephion::platform
