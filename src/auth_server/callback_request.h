#pragma once
// Reads the sign-in result out of the raw bytes of the browser's redirect request.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zephion::auth {

struct CallbackValues {
  std::optional<std::string> code;
  std::optional<std::string> token;
  std::optional<std::string> state;
  std::optional<std::string> error;
};

// `raw` is whatever one receive delivered; it may be empty, truncated or not UTF-8.
CallbackValues parse_callback_request(std::string_view raw);

// Exact, byte-for-byte comparison; an absent state never matches.
bool state_matches(const CallbackValues& values, std::string_view expected_state);

// The event payload: code, token, state, error in that order, null when absent.
nlohmann::ordered_json callback_payload(const CallbackValues& values);

}  // namespace zephion::auth
