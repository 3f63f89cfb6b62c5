/*
 * Turns the raw bytes of one HTTP request into the sign-in values, checks the state and builds the
 * event payload. Parsing narrows the text step by step: first line, then request target, then
 * query, then key and value pairs. Input that lacks one of these parts yields an empty view
 * instead of an error, so the values just stay absent.
 */
#include "auth_server/callback_request.h"

#include <memory>
#include <vector>

#include "platform/utf8_text.h"

namespace zephion::auth {
namespace {

// Text without a newline is taken whole, so a truncated request still gets parsed.
std::string_view request_line(std::string_view text) {
  auto end = text.find('\n');
  if (end == std::string_view::npos) return text;
  auto line = text.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The second run of non-white-space characters, or empty.
std::string_view second_token(std::string_view line) {
  // For "GET /cb?code=a HTTP/1.1" the first pass drops "GET" and the second returns "/cb?code=a".
  int index = 0;
  while (!line.empty()) {
    line.remove_prefix(platform::leading_unicode_space(line));
    if (line.empty()) break;
    const size_t length = platform::leading_non_space(line);
    if (index == 1) return line.substr(0, length);
    line.remove_prefix(length);
    ++index;
  }
  return {};
}

// A second '?' ends the query: "/cb?code=a?state=b" gives "code=a".
std::string_view query_of(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {};
  auto query = target.substr(q + 1);
  auto next = query.find('?');
  return next == std::string_view::npos ? query : query.substr(0, next);
}

}  // namespace

CallbackValues parse_callback_request(std::string_view raw) {
  // Invalid sequences become U+FFFD, so every value is safe to put into JSON.
  const std::string text = platform::to_valid_utf8(raw);
  // These views point into `text`, so it must outlive the loop; matched values are copied out.
  const std::string_view query = query_of(second_token(request_line(text)));

  CallbackValues values;
  size_t pos = 0;
  while (true) {
    auto amp = query.find('&', pos);
    auto piece =
        query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    // Only the first '=' splits, so "token=a=b" gives "a=b". A bare "state" becomes present but
    // empty, and a repeated key keeps its last value.
    auto eq = piece.find('=');
    auto key = piece.substr(0, eq);
    auto value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    // Values stay exactly as sent: no percent-decoding, no '+' to blank.
    if (key == "state") {
      values.state = std::string(value);
    } else if (key == "token") {
      values.token = std::string(value);
    } else if (key == "code") {
      values.code = std::string(value);
    } else if (key == "error") {
      values.error = std::string(value);
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return values;
}

bool state_matches(const CallbackValues& values, std::string_view expected_state) {
  return values.state.has_value() && *values.state == expected_state;
}

nlohmann::ordered_json callback_payload(const CallbackValues& values) {
  auto member = [](const std::optional<std::string>& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["code"] = member(values.code);
  payload["token"] = member(values.token);
  payload["state"] = member(values.state);
  payload["error"] = member(values.error);
  return payload;
}

}  // namespace zephion::auth
