#include "shell/page_call_router.h"

#include <mutex>
#include <random>
#include <utility>

#include "shell/json_parse.h"
#include "shell/page_call.h"

namespace zephion {

namespace {

// The one reply of a call: the first send wins, later ones are ignored, and a call
// destroyed unanswered is rejected. Destroyed where its last holder lets go, which the
// router arranges to be the UI thread.
class PendingReply {
 public:
  explicit PendingReply(PageCallRouter::ReplySink sink) : sink_(std::move(sink)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { send(false, "the host dropped this call"); }

  void send(bool ok, const nlohmann::ordered_json& value) {
    PageCallRouter::ReplySink sink;
    {
      std::lock_guard lock(mutex_);
      sink = std::move(sink_);
      sink_ = nullptr;
    }
    if (sink) sink(page_reply_text(ok, value));
  }

 private:
  std::mutex mutex_;
  PageCallRouter::ReplySink sink_;
};

// What the host's handler holds of a call (every copy of its PageReply shares one). It may
// reply or let go on any thread; either way the pending call moves to the UI thread first.
class UiHandoff {
 public:
  UiHandoff(std::shared_ptr<PendingReply> pending, PageCallRouter::UiPoster post)
      : pending_(std::move(pending)), post_(std::move(post)) {}
  UiHandoff(const UiHandoff&) = delete;
  UiHandoff& operator=(const UiHandoff&) = delete;
  ~UiHandoff() {
    // Dropped unanswered: the rejection is sent from the UI thread too.
    if (auto pending = take()) post_([pending = std::move(pending)] {});
  }

  void reply(bool ok, nlohmann::ordered_json value) {
    auto pending = take();
    if (!pending) return;  // replied already
    post_(
        [pending = std::move(pending), ok, value = std::move(value)] { pending->send(ok, value); });
  }

 private:
  std::shared_ptr<PendingReply> take() {
    std::lock_guard lock(mutex_);
    return std::move(pending_);
  }

  std::mutex mutex_;
  std::shared_ptr<PendingReply> pending_;
  PageCallRouter::UiPoster post_;
};

}  // namespace

std::string page_reply_text(bool ok, const nlohmann::ordered_json& value) {
  return nlohmann::ordered_json{{ok ? "ok" : "err", value}}.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string new_page_token() {
  std::random_device rd;
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) out += hex[rd() % 16];
  return out;
}

PageCallRouter::PageCallRouter(std::string token, std::unique_ptr<PluginRouter> plugins,
                               CommandHandler commands, UiPoster post_to_ui)
    : token_(std::move(token)),
      plugins_(std::move(plugins)),
      commands_(std::move(commands)),
      post_to_ui_(std::move(post_to_ui)) {}

void PageCallRouter::route(std::optional<std::string_view> text, ReplySink reply) {
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  try {
    if (text && text->size() > kMaxCallTextBytes) {
      pending->send(false, "the call is longer than 16 MiB; it was not read");
      return;
    }
    std::optional<PageCall> call;
    if (text) call = parse_page_call(*text, token_);
    if (!call) {
      pending->send(false, "malformed call");
      return;
    }
    if (call->command.rfind("plugin:", 0) == 0) {
      PluginResult result = plugins_->call(call->command.substr(7), call->args);
      pending->send(result.ok, result.value);
      return;
    }
    if (!commands_) {
      pending->send(false, "Command " + call->command + " not found");
      return;
    }
    // The reply may come from any thread; it is handed back to the UI thread, and the
    // pending call travels with it so the engine's objects are let go of there too.
    auto handoff = std::make_shared<UiHandoff>(pending, post_to_ui_);
    commands_(
        call->command, std::move(call->args),
        [handoff](bool ok, nlohmann::ordered_json result) {
          handoff->reply(ok, std::move(result));
        },
        std::move(call->repeats));
  } catch (const std::exception& e) {
    // A page call fails; it never takes the host down.
    pending->send(false, e.what());
  }
}

}  // namespace zephion
