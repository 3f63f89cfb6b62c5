/*
 * Decodes JSON arguments into strings, booleans and lists of two-field records, throwing
 * DecodeError at the first value that does not fit. The public list decoders share one template,
 * and RecordShape supplies the type name, the field names and the construction for each record.
 * Field order in a shape matters: it links array positions, object keys and the arguments of
 * make().
 */
#include "host/arg_decode.h"

#include <array>

namespace zephion {

namespace {

using nlohmann::json;

[[noreturn]] void invalid_type(const json& found, const std::string& expected) {
  throw DecodeError("invalid type: " + describe_json_value(found) + ", expected " + expected);
}

// Both records are two string fields; `Record` names them and builds the value.
template <typename Record>
struct RecordShape;

template <>
struct RecordShape<GameTarget> {
  static constexpr const char* name = "struct GameTarget";
  static constexpr std::array<const char*, 2> fields{"id", "executable"};
  static GameTarget make(std::string a, std::string b) { return {std::move(a), std::move(b)}; }
};

template <>
struct RecordShape<GameInstallTarget> {
  static constexpr const char* name = "struct GameInstallTarget";
  static constexpr std::array<const char*, 2> fields{"id", "path"};
  static GameInstallTarget make(std::string a, std::string b) {
    return {std::move(a), std::move(b)};
  }
};

template <typename Record>
Record decode_record(const json& value, const RepeatedKeys* repeats) {
  using Shape = RecordShape<Record>;
  // A record may also come as an array, read by position: ["a", "a.exe"] gives a GameTarget with
  // id "a" and executable "a.exe". One element or three are refused, each with its own message.
  if (value.is_array()) {
    const std::string with_two = std::string(Shape::name) + " with 2 elements";
    if (value.size() < 2) {
      throw DecodeError("invalid length " + std::to_string(value.size()) + ", expected " +
                        with_two);
    }
    if (value.size() > 2) {
      throw DecodeError("invalid length " + std::to_string(value.size()) +
                        ", expected fewer elements in array");
    }
    return Shape::make(decode_string(value[0]), decode_string(value[1]));
  }
  if (!value.is_object()) invalid_type(value, Shape::name);
  // A parsed object holds one value per key, so repeats must be looked up separately; with a null
  // `repeats` they go unnoticed. This runs before any field is decoded, so a duplicate is reported
  // ahead of a wrong type.
  if (repeats) {
    for (const char* f : Shape::fields) {
      if (repeats->repeated(value, f))
        throw DecodeError(std::string("duplicate field `") + f + "`");
    }
  }
  std::array<std::string, 2> got;
  // Presence is tracked apart from the text because an empty string is a valid value. Missing
  // fields are reported only after both lookups: {"executable": 5} fails for its type, not for the
  // absent id. Other keys are ignored.
  std::array<bool, 2> present{false, false};
  for (size_t i = 0; i < 2; ++i) {
    if (auto it = value.find(Shape::fields[i]); it != value.end()) {
      got[i] = decode_string(*it);
      present[i] = true;
    }
  }
  for (size_t i = 0; i < 2; ++i) {
    if (!present[i]) throw DecodeError(std::string("missing field `") + Shape::fields[i] + "`");
  }
  return Shape::make(std::move(got[0]), std::move(got[1]));
}

// An empty array gives an empty list; one bad element rejects the whole list.
template <typename Record>
std::vector<Record> decode_records(const json& value, const RepeatedKeys* repeats) {
  if (!value.is_array()) invalid_type(value, "a sequence");
  std::vector<Record> out;
  out.reserve(value.size());
  for (const auto& element : value) out.push_back(decode_record<Record>(element, repeats));
  return out;
}

}  // namespace

// Nothing is converted: the number 5 or a null is an error, not text.
std::string decode_string(const json& value) {
  if (!value.is_string()) invalid_type(value, "a string");
  return value.get<std::string>();
}

bool decode_bool(const json& value) {
  if (!value.is_boolean()) invalid_type(value, "a boolean");
  return value.get<bool>();
}

std::vector<GameTarget> decode_game_targets(const json& value, const RepeatedKeys* repeats) {
  return decode_records<GameTarget>(value, repeats);
}

std::vector<GameInstallTarget> decode_install_targets(const json& value,
                                                      const RepeatedKeys* repeats) {
  return decode_records<GameInstallTarget>(value, repeats);
}

}  // namespace zephion
