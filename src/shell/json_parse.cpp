/*
 * Wraps the JSON builder for call arguments: depth and syntax errors become nlohmann parse errors,
 * and repeated keys are filed under the address of the object that held them.
 */
#include "shell/json_parse.h"

#include <algorithm>

#include "json/json_builder.h"
#include "shell/json_args.h"

namespace zephion {

namespace {

using nlohmann::json;

const void* storage_of(const json& object) { return object.get_ptr<const json::object_t*>(); }

}  // namespace

void RepeatedKeys::add(const json& object, std::string key) {
  auto& keys = keys_[storage_of(object)];
  // A key that appears three or more times is still listed once.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
}

bool RepeatedKeys::repeated(const json& object, std::string_view key) const {
  if (!object.is_object()) return false;
  auto it = keys_.find(storage_of(object));
  if (it == keys_.end()) return false;
  return std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

json parse_call_json(std::string_view text, std::size_t max_depth, RepeatedKeys* repeats) {
  JsonBuildOptions options;
  options.max_open = max_depth;
  options.too_deep = JsonBuildOptions::TooDeep::kFail;
  // The text gives the argument limit, not max_depth: a caller that passes 129 to allow for an
  // enclosing message still reports 128.
  options.too_deep_message =
      "arguments nested deeper than " + std::to_string(kMaxArgumentNesting) + " levels";
  if (repeats) {
    options.on_repeated_key = [repeats](const json& object, const std::string& key) {
      repeats->add(object, key);
    };
  }
  JsonBuild built = build_json(text, options);
  if (built.error) {
    throw json::parse_error::create(101, built.error->position, built.error->message, nullptr);
  }
  // The move keeps each object's storage address, which the entries in repeats rely on; a copy
  // would leave them pointing at the wrong objects.
  return std::move(built.value);
}

}  // namespace zephion
