/*
 * Turns posted text into a call once its size in levels, its shape and its token have been
 * checked, in that order.
 */
#include "shell/page_call.h"

#include "shell/json_args.h"

namespace zephion {

std::optional<PageCall> parse_page_call(std::string_view text, std::string_view token) {
  using nlohmann::json;
  // The arguments sit one level below the message itself.
  bool too_deep = false;
  // The message opens at depth 0 and `args` at depth 1, so 128 levels of arguments pass and a
  // container opening at depth 129 sets the flag. The flag is needed because dropping a container
  // still leaves a valid message.
  json::parser_callback_t limit = [&too_deep](int depth, json::parse_event_t event, json&) {
    const bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && static_cast<std::size_t>(depth) >= kMaxArgumentNesting + 1) {
      too_deep = true;
      return false;  // dropped while parsing: nothing deeper is ever built
    }
    return true;
  };
  json message = json::parse(text, limit, /*allow_exceptions=*/false);
  if (too_deep || !message.is_object()) return std::nullopt;
  auto t = message.find("token");
  auto c = message.find("command");
  // get_ref throws on another type, so is_string comes first.
  if (t == message.end() || !t->is_string() || t->get_ref<const std::string&>() != token) {
    return std::nullopt;
  }
  if (c == message.end() || !c->is_string()) return std::nullopt;
  PageCall call{c->get<std::string>(), json::object()};
  if (auto a = message.find("args"); a != message.end()) call.args = std::move(*a);
  return call;
}

}  // namespace zephion
