// Command arguments as the bridge receives them: JSON text from --invoke, its stdin lines or a
// page call, then each decoder the commands use. Malformed text and wrong types must end in
// the decoder's errors, never in a crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/arg_decode.h"
#include "host/json_text.h"
#include "shell/page_call.h"

namespace {

void decode_all(const nlohmann::json& value, const zephion::RepeatedKeys* repeats = nullptr) {
  try {
    (void)zephion::decode_string(value);
  } catch (const zephion::DecodeError&) {
  }
  try {
    (void)zephion::decode_game_targets(value, repeats);
  } catch (const zephion::DecodeError&) {
  }
  try {
    (void)zephion::decode_install_targets(value, repeats);
  } catch (const zephion::DecodeError&) {
  }
  (void)zephion::describe_json_value(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The page's message; the worker takes a copy of its arguments.
  if (auto call = zephion::parse_page_call(text, "t")) {
    const nlohmann::json copy = call->args;
    decode_all(copy);
  }
  zephion::ParsedArguments parsed;
  try {
    parsed = zephion::parse_json_keeping_repeats(text);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  const nlohmann::json copy = parsed.value;  // a copy has no repeats of its own
  decode_all(copy);
  const nlohmann::json& value = parsed.value;
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) decode_all(member, &parsed.repeats);
  } else if (value.is_array() && value.size() == 2) {
    decode_all(value[1], &parsed.repeats);  // a `--invoke -` line: [NAME, ARGS]
  }
  return 0;
}
