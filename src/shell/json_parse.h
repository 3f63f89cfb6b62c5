#pragma once
// Call arguments parsed in one pass with the nesting limit, and the object keys a text
// repeated, kept beside the value rather than in it.
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zephion {

// The longest call text taken: an `--invoke -` line or a page message.
inline constexpr std::size_t kMaxCallTextBytes = 16 * 1024 * 1024;

// Which objects of a parsed value repeated which keys. An object is known by its storage,
// which stays where it is while the value is moved (not while it is copied), so no key a
// caller can send stands for a repeat.
class RepeatedKeys {
 public:
  void add(const nlohmann::json& object, std::string key);
  // True when `object` (an object of the parsed value) repeated `key`.
  bool repeated(const nlohmann::json& object, std::string_view key) const;
  bool empty() const { return keys_.empty(); }

 private:
  std::map<const void*, std::vector<std::string>> keys_;
};

// Throws nlohmann::json::parse_error on malformed text and on containers nested more than
// `max_depth` levels deep. With `repeats`, notes every repeated key (the later value wins).
nlohmann::json parse_call_json(std::string_view text, std::size_t max_depth,
                               RepeatedKeys* repeats = nullptr);

}  // namespace zephion
