#pragma once
// Everything the shell does with a page call between the engine's message and its reply:
// the size limit, parsing and the token, "plugin:" operations to the plugin router, every
// other command to the host's handler, and exactly one reply text per call. A backend only
// turns the engine's message into text and the reply text back into the engine's value.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/plugin_router.h"
#include "shell/shell.h"

namespace zephion {

// The reply the page's script reads: {"ok": value} or {"err": text}, member order kept,
// invalid UTF-8 replaced.
std::string page_reply_text(bool ok, const nlohmann::ordered_json& value);

// A fresh per-run token: 32 hex digits from the system's random source.
std::string new_page_token();

class PageCallRouter {
 public:
  // Hands a reply text to the engine. Called once per call, on the UI thread.
  using ReplySink = std::function<void(const std::string& text)>;
  // Runs work on the UI thread; work posted after the loop has ended may be dropped.
  using UiPoster = std::function<void(std::function<void()>)>;

  PageCallRouter(std::string token, std::unique_ptr<PluginRouter> plugins, CommandHandler commands,
                 UiPoster post_to_ui);

  // One message from the page, UI thread only: its text, or nothing when the engine's value
  // was not a string. Every call is answered once through `reply`: at once, or later from
  // the host's handler (then through `post_to_ui`); a call the handler drops unanswered is
  // rejected "the host dropped this call". Never throws.
  void route(std::optional<std::string_view> text, ReplySink reply);

 private:
  std::string token_;
  std::unique_ptr<PluginRouter> plugins_;
  CommandHandler commands_;
  UiPoster post_to_ui_;
};

}  // namespace zephion
