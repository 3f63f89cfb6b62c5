// Page calls from the engine's text to the reply text, without a toolkit: what is answered at
// once, what goes to the host's handler, and that every call is answered exactly once on the
// UI thread whichever thread replies or lets go of the reply.
#include "shell/page_call_router.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <thread>

#include "host/app_identity.h"
#include "host/permissions.h"
#include "shell/json_args.h"

namespace zephion {
namespace {

using nlohmann::json;

// call_text() spells the same token out inside its raw string, so the two must change together.
constexpr const char* kToken = "t0k3n";

// The UI thread's queue: work runs only when the test drains it, on the test's thread.
class UiQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue has to outlive the router
  // and every reply still held. The tests declare it first for that reason.
  PageCallRouter::UiPoster poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(fn));
    };
  }
  void drain() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(mutex_);
        if (work_.empty()) return;
        fn = std::move(work_.front());
        work_.pop_front();
      }
      // Runs with the lock released, because the work may post again and the mutex is not
      // recursive. Work posted that way is picked up by the next turn of the loop.
      fn();
    }
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

// Replies as the engine receives them, and the threads they arrived on.
struct Replies {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;

  // Text and thread id are stored under one lock, so texts[i] and threads[i] describe the same
  // reply. The sink points back at this object, which must outlive it.
  PageCallRouter::ReplySink sink() {
    return [this](const std::string& text) {
      std::lock_guard lock(mutex);
      texts.push_back(text);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

// The backend's functions stay empty: the plugin calls made here are answered from the identity,
// refused for an argument or refused as not allowed.
std::unique_ptr<PluginRouter> plugins() {
  return std::make_unique<PluginRouter>(main_window_permissions(), kMainWindowLabel,
                                        AppIdentity{kProductName, kVersion, kIdentifier},
                                        PluginBackend{});
}

// The arguments are spliced in as raw text, so a test can send what a json value could not hold,
// such as the same key twice. Nothing is escaped, so the command must not contain quotes.
std::string call_text(const std::string& command, const std::string& args = "{}") {
  return std::string(R"({"token":"t0k3n","command":")") + command + R"(","args":)" + args + "}";
}

struct Immediate {
  const char* label;
  // nullopt stands for a message that was not a string at all.
  std::optional<std::string> text;
  std::string reply;
};

// Without this, GoogleTest would print the parameter's raw bytes instead of its label.
void PrintTo(const Immediate& c, std::ostream* os) { *os << c.label; }

class AnsweredAtOnce : public ::testing::TestWithParam<Immediate> {};

// Without a command handler: only the shell's own operations are served.
TEST_P(AnsweredAtOnce, WithoutTheHost) {
  const Immediate& c = GetParam();
  UiQueue ui;
  PageCallRouter router(kToken, plugins(), nullptr, ui.poster());
  Replies replies;
  // The view borrows from the table's own string, which lives as long as the program, so nothing
  // dangles while the call is routed.
  router.route(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, replies.sink());
  ASSERT_EQ(replies.texts.size(), 1u) << "answered before the UI queue runs";
  EXPECT_EQ(replies.texts[0], c.reply);
  ui.drain();
  EXPECT_EQ(replies.texts.size(), 1u);
}

// The over_16_mib row repeats a character as often as the limit allows bytes, so the quotes and
// the envelope around it push the call over. The other_token row names an operation that is
// otherwise served, so only its token can refuse it, and it gets the same text as broken JSON.
const Immediate kImmediate[] = {
    {"not_a_string", std::nullopt, R"({"err":"malformed call"})"},
    {"not_json", std::string("{\"token\":"), R"({"err":"malformed call"})"},
    {"other_token", std::string(R"({"token":"x","command":"plugin:app|name"})"),
     R"({"err":"malformed call"})"},
    {"over_16_mib", call_text("greet", "\"" + std::string(kMaxCallTextBytes, 'x') + "\""),
     R"({"err":"the call is longer than 16 MiB; it was not read"})"},
    {"plugin_operation", call_text("plugin:app|name"), json{{"ok", kProductName}}.dump()},
    {"plugin_refused_argument", call_text("plugin:event|listen", R"({"event":5})"),
     R"({"err":"invalid args `event` for command `listen`: invalid type: integer `5`, expected a string"})"},
    {"plugin_not_allowed", call_text("plugin:nothing|here"),
     R"({"err":"nothing.here not allowed on window main"})"},
    {"command_without_host", call_text("greet"), R"({"err":"Command greet not found"})"},
};

// The label becomes part of the test's name, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, AnsweredAtOnce, ::testing::ValuesIn(kImmediate),
                         [](const auto& info) { return std::string(info.param.label); });

struct Handled {
  std::string command;
  json args;
  bool repeated_name = false;
  // Kept past the handler's return, so the test can reply later and from another thread.
  PageReply reply;
};

TEST(PageCallRouter, HandsCommandsToTheHostAndRepliesOnTheUiThreadOnce) {
  UiQueue ui;
  Handled handled;
  PageCallRouter router(
      kToken, plugins(),
      [&handled](const std::string& command, json args, PageReply reply, RepeatedKeys repeats) {
        // The lookup takes the args object itself, so it has to come before args is moved from
        // below.
        handled.repeated_name = repeats.repeated(args, "name");
        handled.command = command;
        handled.args = std::move(args);
        handled.reply = std::move(reply);
      },
      ui.poster());
  Replies replies;
  // The parsed object keeps only the last value, Ada. That the name came twice is known only
  // through RepeatedKeys.
  router.route(call_text("greet", R"({"name":"A","name":"Ada"})"), replies.sink());
  EXPECT_EQ(handled.command, "greet");
  EXPECT_EQ(handled.args, json({{"name", "Ada"}}));
  EXPECT_TRUE(handled.repeated_name);
  EXPECT_TRUE(replies.texts.empty());

  // Replied twice from a worker: the first one counts, and it reaches the engine only from
  // the UI queue, with the value's member order and invalid UTF-8 replaced.
  std::thread worker([&handled] {
    // An ordered_json keeps b before a; a plain json value would sort its keys and reply with a
    // first.
    handled.reply(true, nlohmann::ordered_json::parse(R"({"b":1,"a":2})"));
    handled.reply(false, "late");
  });
  worker.join();
  EXPECT_TRUE(replies.texts.empty());
  ui.drain();
  ASSERT_EQ(replies.texts.size(), 1u);
  EXPECT_EQ(replies.texts[0], R"({"ok":{"b":1,"a":2}})");
  EXPECT_EQ(replies.threads[0], std::this_thread::get_id());

  // Letting go of a reply that was already used must not queue a second answer saying the call was
  // dropped.
  handled.reply = nullptr;
  ui.drain();
  EXPECT_EQ(replies.texts.size(), 1u);
  // The byte 0xff never occurs in valid UTF-8, and a strict nlohmann dump throws on it. It becomes
  // U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(page_reply_text(false, std::string("bad \xff byte")),
            "{\"err\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(PageCallRouter, ACallTheHostLetsGoOfOnAWorkerIsRejectedOnTheUiThread) {
  UiQueue ui;
  std::vector<PageReply> kept;
  PageCallRouter router(
      kToken, plugins(),
      [&kept](const std::string&, json, PageReply reply, RepeatedKeys) {
        // Only the loss of the last copy may reject the call; a rejection per copy would give two
        // replies below.
        kept.push_back(reply);  // two copies of the one reply
        kept.push_back(std::move(reply));
      },
      ui.poster());
  Replies replies;
  router.route(call_text("greet"), replies.sink());
  std::thread worker([&kept] { kept.clear(); });
  worker.join();
  EXPECT_TRUE(replies.texts.empty()) << "never answered from the worker";
  ui.drain();
  ASSERT_EQ(replies.texts.size(), 1u);
  EXPECT_EQ(replies.texts[0], R"({"err":"the host dropped this call"})");
  EXPECT_EQ(replies.threads[0], std::this_thread::get_id());
}

TEST(PageCallRouter, AHandlerThatThrowsRejectsTheCallAndItsLaterReplyIsIgnored) {
  UiQueue ui;
  PageReply kept;
  PageCallRouter router(
      kToken, plugins(),
      [&kept](const std::string&, json, PageReply reply, RepeatedKeys) {
        // Stored before the throw, so the reply outlives the failed handler and can still be
        // called afterwards.
        kept = std::move(reply);
        throw std::runtime_error("no worker left");
      },
      ui.poster());
  Replies replies;
  router.route(call_text("greet"), replies.sink());
  // The rejection is there without draining the queue: route() turns the exception's message into
  // the reply before it returns.
  ASSERT_EQ(replies.texts.size(), 1u);
  EXPECT_EQ(replies.texts[0], R"({"err":"no worker left"})");
  kept(true, 1);
  ui.drain();
  EXPECT_EQ(replies.texts.size(), 1u);
}

TEST(PageCallRouter, TokensAreFreshHex) {
  const std::string a = new_page_token();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, new_page_token());
}

}  // namespace
}  // namespace zephion
