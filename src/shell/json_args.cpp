/*
 * Turns the JSON arguments of one call into typed C++ values, or refuses them with an ArgsError.
 * Each getter looks its key up through find, directly or by way of require, checks the JSON type,
 * then copies the value out or returns a reference. Refusals all end in fail, which wraps the
 * detail with the command and key. The arguments are held by reference, so they must outlive the
 * CallArgs and any reference taken from it.
 */
#include "shell/json_args.h"

#include <limits>

namespace zephion {

using nlohmann::json;

std::string describe_json_value(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw a
      // type_error here instead of letting the refusal text be built.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::optional<std::uint64_t> whole_number(const json& value) {
  // Unsigned is tested first because is_number_integer is also true for it, and reading 2^63 as
  // int64 would turn it negative and lose it. A float such as 5.0 matches neither test and gives
  // nothing.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

std::string invalid_args_text(const std::string& command, const std::string& key,
                              const std::string& detail) {
  return "invalid args `" + key + "` for command `" + command + "`: " + detail;
}

std::string missing_key_detail(const std::string& command, const std::string& key) {
  return "command " + command + " missing required key " + key;
}

// A null pointer means the key is absent. A key holding JSON null is found, so has is true for it
// and require returns it.
const json* CallArgs::find(const char* key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

bool CallArgs::has(const char* key) const { return find(key) != nullptr; }

void CallArgs::fail(const char* key, const std::string& detail) const {
  throw ArgsError(invalid_args_text(command_, key, detail));
}

void CallArgs::wrong_type(const char* key, const json& found, const std::string& expected) const {
  fail(key, "invalid type: " + describe_json_value(found) + ", expected " + expected);
}

const json& CallArgs::require(const char* key) const {
  const json* v = find(key);
  if (!v) fail(key, missing_key_detail(command_, key));
  return *v;
}

std::string CallArgs::string(const char* key) const {
  const json& v = require(key);
  if (!v.is_string()) wrong_type(key, v, "a string");
  return v.get<std::string>();
}

std::optional<std::string> CallArgs::optional_string(const char* key) const {
  const json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) wrong_type(key, *v, "a string");
  return v->get<std::string>();
}

std::uint32_t CallArgs::u32(const char* key) const {
  const json& v = require(key);
  if (auto n = whole_number(v); n && *n <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(*n);
  }
  // Whole numbers outside the range get here: 4294967295 was returned above, while 4294967296 and
  // -1 are an "invalid value". 1.5 or "7" falls through to "invalid type".
  if (v.is_number_integer()) {
    fail(key, "invalid value: " + describe_json_value(v) + ", expected u32");
  }
  wrong_type(key, v, "u32");
}

std::optional<std::uint32_t> CallArgs::optional_u32(const char* key) const {
  const json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  // Absent and null are already handled, so the second lookup inside u32 succeeds and only type
  // and range can still fail.
  return u32(key);
}

bool CallArgs::boolean(const char* key) const {
  const json& v = require(key);
  if (!v.is_boolean()) wrong_type(key, v, "a boolean");
  return v.get<bool>();
}

std::vector<std::string> CallArgs::strings(const char* key) const {
  const json& v = require(key);
  if (!v.is_array()) wrong_type(key, v, "a sequence");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    // One bad element refuses the whole list; the text names the list's key, not the element's
    // position.
    if (!e.is_string()) wrong_type(key, e, "a string");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<std::uint8_t> CallArgs::bytes(const char* key) const {
  const json& v = require(key);
  if (!v.is_array()) wrong_type(key, v, "a sequence");
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    const auto n = whole_number(e);
    // 255 is the last value taken: 256 or -1 is an "invalid value", a string or 1.0 an "invalid
    // type".
    if (!n || *n > 255) {
      if (e.is_number_integer()) {
        fail(key, "invalid value: " + describe_json_value(e) + ", expected u8");
      }
      wrong_type(key, e, "u8");
    }
    out.push_back(static_cast<std::uint8_t>(*n));
  }
  return out;
}

const json& CallArgs::object(const char* key) const {
  const json& v = require(key);
  if (!v.is_object()) wrong_type(key, v, "a map");
  return v;
}

const json& CallArgs::any(const char* key) const {
  // Static because a reference to it is returned and must stay valid after the call.
  static const json null_value;
  const json* v = find(key);
  return v ? *v : null_value;
}

}  // namespace zephion
