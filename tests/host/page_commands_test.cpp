// Page calls reach the same argument checks as the command line. Not in the Windows build:
// the page's command set is built only with the window, which needs a WebView2 backend there.
#include "host/page_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "shell/page_call.h"

namespace zephion {
namespace {

// A page call is checked as a command-line call is: the message's repeats travel with its
// arguments.
TEST(JsonText, APageCallThatRepeatsARecordFieldIsRefused) {
  HostSettings settings;
  std::promise<std::pair<bool, nlohmann::ordered_json>> answer;
  {
    PageCommands commands(settings, [](const std::string&, const nlohmann::ordered_json&) {});
    auto call =
        parse_page_call(R"({"token":"t","command":"scan_installed_games","args":{"targets":[)"
                        R"({"id":"lol","id":"lol","path":"C:\\x"}]}})",
                        "t");
    ASSERT_TRUE(call);
    commands.call(
        call->command, std::move(call->args),
        [&](bool ok, nlohmann::ordered_json v) {
          answer.set_value({ok, std::move(v)});
        },
        std::move(call->repeats));
  }
  auto [ok, value] = answer.get_future().get();
  EXPECT_FALSE(ok);
  EXPECT_EQ(value,
            "invalid args `targets` for command `scan_installed_games`: duplicate field `id`");
}

}  // namespace
}  // namespace zephion
