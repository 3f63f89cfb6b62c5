#pragma once
// Reading the arguments of a call the way every bad argument is refused:
// "invalid args `KEY` for command `COMMAND`: DETAIL". Shared by the command bridge and the
// shell's plugin operations, so the page sees one form of rejection.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zephion {

// How deep a call's arguments may nest. Copies and comparisons of a parsed value recurse once
// per level, so deeper input would run a thread out of stack; parsers refuse it instead.
inline constexpr std::size_t kMaxArgumentNesting = 128;

// "string \"x\"", "integer `5`", "map", ... as the detail texts name what was found.
std::string describe_json_value(const nlohmann::json& value);

// A whole number >= 0 as an unsigned value (JSON text gives unsigned, values built in code
// signed), or nothing.
std::optional<std::uint64_t> whole_number(const nlohmann::json& value);

std::string invalid_args_text(const std::string& command, const std::string& key,
                              const std::string& detail);
// The detail of an argument that is not there: "command COMMAND missing required key KEY".
std::string missing_key_detail(const std::string& command, const std::string& key);

// Raised with the complete rejection text.
class ArgsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The declared arguments of one call. Each getter throws ArgsError for a missing key (unless
// optional) or a value of the wrong type; `args` that is not an object has no keys.
class CallArgs {
 public:
  CallArgs(std::string command, const nlohmann::json& args)
      : command_(std::move(command)), args_(args) {}

  std::string string(const char* key) const;
  std::optional<std::string> optional_string(const char* key) const;  // absent or null: none
  std::uint32_t u32(const char* key) const;
  std::optional<std::uint32_t> optional_u32(const char* key) const;
  bool boolean(const char* key) const;
  std::vector<std::string> strings(const char* key) const;
  std::vector<std::uint8_t> bytes(const char* key) const;
  const nlohmann::json& object(const char* key) const;
  // The value under `key`, of any type; missing is an error.
  const nlohmann::json& value(const char* key) const { return require(key); }
  // The value under `key`, or null when absent.
  const nlohmann::json& any(const char* key) const;
  bool has(const char* key) const;

  [[noreturn]] void fail(const char* key, const std::string& detail) const;

 private:
  const nlohmann::json* find(const char* key) const;
  const nlohmann::json& require(const char* key) const;
  [[noreturn]] void wrong_type(const char* key, const nlohmann::json& found,
                               const std::string& expected) const;

  std::string command_;
  const nlohmann::json& args_;
};

}  // namespace zephion
