// The page's call messages: token, command and arguments, and the nesting limit.
#include "shell/page_call.h"

#include <gtest/gtest.h>

#include "shell/json_args.h"
#include "shell/json_parse.h"

namespace zephion {
namespace {

using nlohmann::json;

// message_with_args() and the rows below write this token out again, so a change here needs one
// there.
constexpr const char* kToken = "t0k3n";

std::string message_with_args(const std::string& args) {
  return std::string(R"({"token":"t0k3n","command":"greet","args":)") + args + "}";
}

// nested(2) gives [[]]: the innermost array is empty and the depth equals the number asked for.
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

struct Message {
  const char* label;
  std::string text;
  bool accepted;
};

void PrintTo(const Message& m, std::ostream* os) { *os << m.label; }

class PageMessages : public ::testing::TestWithParam<Message> {};

TEST_P(PageMessages, AreAcceptedOrRefused) {
  const Message& m = GetParam();
  // Only acceptance is compared; what an accepted call carries is checked in
  // CarriesCommandAndArguments.
  EXPECT_EQ(parse_page_call(m.text, kToken).has_value(), m.accepted);
}

// The object around "name" is a level of its own, so nested(kMaxArgumentNesting - 1) brings the
// arguments exactly to the limit and one more level goes past it. The million-level row must be
// refused without recursing once per level, which could exhaust the stack. Tokens and commands of
// another type must give a refusal, not the type error that nlohmann's get throws.
const Message kMessages[] = {
    {"plain", message_with_args(R"({"name":"Ada"})"), true},
    {"no_args", R"({"token":"t0k3n","command":"greet"})", true},
    {"wrong_token", R"({"token":"other","command":"greet","args":{}})", false},
    {"token_number", R"({"token":5,"command":"greet","args":{}})", false},
    {"token_null", R"({"token":null,"command":"greet"})", false},
    {"token_object", R"({"token":{"a":1},"command":"greet"})", false},
    {"no_token", R"({"command":"greet"})", false},
    {"command_number", R"({"token":"t0k3n","command":7})", false},
    {"command_missing", R"({"token":"t0k3n"})", false},
    {"array", R"(["t0k3n","greet"])", false},
    {"string", R"("t0k3n")", false},
    {"not_json", R"({"token":"t0k3n",)", false},
    {"args_at_the_limit", message_with_args("{\"name\":" + nested(kMaxArgumentNesting - 1) + "}"),
     true},
    {"args_one_deeper", message_with_args("{\"name\":" + nested(kMaxArgumentNesting) + "}"), false},
    {"args_a_million_deep", message_with_args("{\"name\":" + nested(1'000'000) + "}"), false},
};

INSTANTIATE_TEST_SUITE_P(Messages, PageMessages, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PageCall, CarriesCommandAndArguments) {
  const auto call = parse_page_call(message_with_args(R"({"name":"Ada","n":[1,2]})"), kToken);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->command, "greet");
  EXPECT_EQ(call->args, json::parse(R"({"name":"Ada","n":[1,2]})"));
  // What the worker does with it: a copy, which recursed once per level.
  const json copy = call->args;
  EXPECT_EQ(copy, call->args);
  // Left-out arguments become an empty object and not null, so a handler can look keys up in the
  // same way for every call.
  EXPECT_EQ(parse_page_call(R"({"token":"t0k3n","command":"x"})", kToken)->args, json::object());
}

TEST(PageCall, AWideCallIsReadWholeAndOneOver16MiBIsRefused) {
  // Many targets in one call: read in one pass (the callback parser rescanned the array at
  // every closing brace).
  std::string targets = "[";
  for (int i = 0; i < 100000; ++i)
    targets += std::string(i ? "," : "") + R"({"id":"x","path":"y"})";
  targets += "]";
  const auto call = parse_page_call(message_with_args(R"({"targets":)" + targets + "}"), kToken);
  ASSERT_TRUE(call);
  // Each target is a small object two levels down, so the width of the array must not count
  // towards the nesting limit.
  EXPECT_EQ(call->args["targets"].size(), 100000u);
  // The run of x alone is as long as the limit, so with its quotes and the envelope the message is
  // over it. Its JSON is well formed and its token right, leaving length as the reason for
  // refusal.
  std::string huge = message_with_args("\"" + std::string(kMaxCallTextBytes, 'x') + "\"");
  EXPECT_FALSE(parse_page_call(huge, kToken));
}

}  // namespace
}  // namespace zephion
