// Page calls reach the same argument checks as the command line. Not in the Windows build:
// the page's command set is built only with the window, which needs a WebView2 backend there.
#include "host/page_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "shell/page_call.h"

namespace zephion {
namespace {

// The reply to one page message, waited for.
std::pair<bool, nlohmann::ordered_json> answer_to(const std::string& message) {
  HostSettings settings;
  std::promise<std::pair<bool, nlohmann::ordered_json>> answer;
  {
    PageCommands commands(settings, [](const std::string&, const nlohmann::ordered_json&) {});
    auto call = parse_page_call(message, "t");
    EXPECT_TRUE(call);
    if (!call) return {};
    commands.call(
        call->command, std::move(call->args),
        [&](bool ok, nlohmann::ordered_json v) {
          answer.set_value({ok, std::move(v)});
        },
        std::move(call->repeats));
  }
  return answer.get_future().get();
}

// A page call is checked as a command-line call is: the message's repeats travel with its
// arguments.
TEST(JsonText, APageCallThatRepeatsARecordFieldIsRefused) {
  auto [ok, value] =
      answer_to(R"({"token":"t","command":"scan_installed_games","args":{"targets":[)"
                R"({"id":"lol","id":"lol","path":"C:\\x"}]}})");
  EXPECT_FALSE(ok);
  EXPECT_EQ(value,
            "invalid args `targets` for command `scan_installed_games`: duplicate field `id`");
}

// The watcher commands are answered without a lane, by the same checks.
TEST(JsonText, AWatchCallIsCheckedAsTheOtherCommandsAre) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {R"({"games":[{"id":"lol","executable":"a.exe","executable":"b.exe"}]})",
       "invalid args `games` for command `watch_running_games`: duplicate field `executable`"},
      {R"({})",
       "invalid args `games` for command `watch_running_games`: command watch_running_games "
       "missing required key games"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto [ok, value] = answer_to(std::string(R"({"token":"t","command":"watch_running_games",)") +
                                 R"("args":)" + c.args + "}");
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, c.error);
  }
}

}  // namespace
}  // namespace zephion
