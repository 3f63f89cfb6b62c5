#pragma once
// A JSON document built in one pass, in time and memory linear in the text, with a limit on
// nesting and a look at every repeated key. nlohmann's callback parser rescans the parent at
// every closing brace (quadratic in wide arrays), and its plain one folds repeated keys
// silently and recurses without a limit.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zephion {

struct JsonBuildOptions {
  // Containers open at once, the top-level value counting as one.
  std::size_t max_open = 0;
  // What a deeper container does: dropped with its key, or the end of the parse with
  // `too_deep_message`.
  enum class TooDeep { kDrop, kFail } too_deep = TooDeep::kDrop;
  std::string too_deep_message;
  // Sees every key an object repeats (the object as built so far), before the later value
  // replaces the earlier one. Keys of dropped containers are not seen.
  std::function<void(const nlohmann::json& object, const std::string& key)> on_repeated_key;
};

struct JsonBuildError {
  std::size_t position = 0;  // byte offset where parsing stopped
  std::string message;
};

struct JsonBuild {
  nlohmann::json value;  // discarded when `error` is set
  std::optional<JsonBuildError> error;
};

JsonBuild build_json(std::string_view text, const JsonBuildOptions& options);

}  // namespace zephion
