/*
 * Checks a page message step by step, from size through JSON and token to command, and gives up
 * with nothing at the first mismatch, so a PageCall exists only for a message that passed them
 * all.
 */
#include "shell/page_call.h"

#include "shell/json_args.h"
#include "shell/json_parse.h"

namespace zephion {

std::optional<PageCall> parse_page_call(std::string_view text, std::string_view token) {
  using nlohmann::json;
  if (text.size() > kMaxCallTextBytes) return std::nullopt;
  json message;
  RepeatedKeys repeats;
  try {
    // The arguments sit one level below the message itself.
    message = parse_call_json(text, kMaxArgumentNesting + 1, &repeats);
  } catch (const json::exception&) {
    return std::nullopt;
  }
  if (!message.is_object()) return std::nullopt;
  auto t = message.find("token");
  auto c = message.find("command");
  if (t == message.end() || !t->is_string() || t->get_ref<const std::string&>() != token) {
    return std::nullopt;
  }
  if (c == message.end() || !c->is_string()) return std::nullopt;
  PageCall call{c->get<std::string>(), json::object(), std::move(repeats)};
  // Moved so that the repeats still match its objects. The type is not checked here: an explicit
  // null or an array replaces the empty object as it is.
  if (auto a = message.find("args"); a != message.end()) call.args = std::move(*a);
  return call;
}

}  // namespace zephion
