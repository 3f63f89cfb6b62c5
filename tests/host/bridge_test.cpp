// Command bridge: argument decoding and every reply text, one row per case.
#include "host/bridge.h"

#include <gtest/gtest.h>

#include "host/json_text.h"

namespace zephion {
namespace {

using nlohmann::json;

// One row of the table. `label` becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. `args` and `reply` are both JSON text but are parsed by
// different functions: `args` goes through parse_json_keeping_repeats, so that a repeated key is
// still visible to the decoder, and `reply` through plain json::parse. An expected error is
// therefore written as a JSON string, with its own quotes inside the raw literal.
struct Case {
  const char* label;
  const char* command;
  const char* args;  // JSON text, repeated keys kept
  bool ok;
  const char* reply;  // JSON text of the reply value (the error string when !ok)
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class BridgeTable : public ::testing::TestWithParam<Case> {};

TEST_P(BridgeTable, RepliesAsExpected) {
  const Case& c = GetParam();
  HostSettings settings;
  const ParsedArguments args = parse_json_keeping_repeats(c.args);
  const CommandContext ctx{settings, nullptr, nullptr, &args.repeats};
  const CommandReply r = run_command(c.command, args.value, ctx);
  EXPECT_EQ(r.ok, c.ok) << r.value.dump();
  EXPECT_EQ(r.value, json::parse(c.reply)) << r.value.dump();
}

// The rows pin exact texts, so changing a word in a reply means changing its row. Argument errors
// name the top-level key even when the fault lies deeper: `{"targets":[{"id":"lol"}]}` is reported
// under `targets` as a missing `path`. A record may also be an array of exactly two strings; zero
// or one element gives "invalid length" with the expected count, while three gives "expected fewer
// elements". Command names match exactly, so `greet ` with a trailing blank is unknown and its
// message has two spaces. A text containing `)"` would end these raw literals early and needs a
// delimiter of its own.
const Case kCases[] = {
    {"greet", "greet", R"({"name":"Ada"})", true, R"("Hello, Ada! You've been greeted from C++!")"},
    {"greet_empty_name", "greet", R"({"name":""})", true,
     R"("Hello, ! You've been greeted from C++!")"},
    {"greet_untrimmed", "greet", R"({"name":"  <b>x</b> "})", true,
     R"("Hello,   <b>x</b> ! You've been greeted from C++!")"},
    {"greet_extra_key", "greet", R"({"name":"A","other":1})", true,
     R"("Hello, A! You've been greeted from C++!")"},
    {"greet_missing_name", "greet", R"({})", false,
     R"("invalid args `name` for command `greet`: command greet missing required key name")"},
    {"greet_number", "greet", R"({"name":5})", false,
     R"("invalid args `name` for command `greet`: invalid type: integer `5`, expected a string")"},
    {"greet_null", "greet", R"({"name":null})", false,
     R"("invalid args `name` for command `greet`: invalid type: null, expected a string")"},
    {"scan_missing_targets", "scan_installed_games", R"({})", false,
     R"("invalid args `targets` for command `scan_installed_games`: command scan_installed_games missing required key targets")"},
    {"scan_not_array", "scan_installed_games", R"({"targets":{"id":"lol"}})", false,
     R"("invalid args `targets` for command `scan_installed_games`: invalid type: map, expected a sequence")"},
    {"scan_missing_path", "scan_installed_games", R"({"targets":[{"id":"lol"}]})", false,
     R"("invalid args `targets` for command `scan_installed_games`: missing field `path`")"},
    {"scan_duplicate_id", "scan_installed_games",
     R"({"targets":[{"id":"lol","id":"cs2","path":"C:\\x"}]})", false,
     R"("invalid args `targets` for command `scan_installed_games`: duplicate field `id`")"},
    {"scan_path_number", "scan_installed_games", R"({"targets":[{"id":"lol","path":3}]})", false,
     R"("invalid args `targets` for command `scan_installed_games`: invalid type: integer `3`, expected a string")"},
    {"scan_element_string", "scan_installed_games", R"({"targets":["lol"]})", false,
     R"("invalid args `targets` for command `scan_installed_games`: invalid type: string \"lol\", expected struct GameInstallTarget")"},
    {"scan_empty", "scan_installed_games", R"({"targets":[]})", true, "[]"},
    {"detect_empty", "detect_running_games", R"({"games":[]})", true, "[]"},
    {"detect_missing", "detect_running_games", R"({"targets":[]})", false,
     R"("invalid args `games` for command `detect_running_games`: command detect_running_games missing required key games")"},
    {"detect_array_one", "detect_running_games", R"({"games":[["lol"]]})", false,
     R"("invalid args `games` for command `detect_running_games`: invalid length 1, expected struct GameTarget with 2 elements")"},
    {"detect_array_empty", "detect_running_games", R"({"games":[[]]})", false,
     R"("invalid args `games` for command `detect_running_games`: invalid length 0, expected struct GameTarget with 2 elements")"},
    {"detect_array_three", "detect_running_games", R"({"games":[["lol","a.exe","x"]]})", false,
     R"("invalid args `games` for command `detect_running_games`: invalid length 3, expected fewer elements in array")"},
    {"detect_array_number", "detect_running_games", R"({"games":[["lol",7]]})", false,
     R"("invalid args `games` for command `detect_running_games`: invalid type: integer `7`, expected a string")"},
    {"detect_missing_executable", "detect_running_games", R"({"games":[{"id":"lol"}]})", false,
     R"("invalid args `games` for command `detect_running_games`: missing field `executable`")"},
    {"detect_duplicate_executable", "detect_running_games",
     R"({"games":[{"id":"a","executable":"x","executable":"y"}]})", false,
     R"("invalid args `games` for command `detect_running_games`: duplicate field `executable`")"},
    {"detect_bool_element", "detect_running_games", R"({"games":[true]})", false,
     R"("invalid args `games` for command `detect_running_games`: invalid type: boolean `true`, expected struct GameTarget")"},
    {"listener_missing_state", "start_auth_listener", R"({})", false,
     R"("invalid args `expectedState` for command `start_auth_listener`: command start_auth_listener missing required key expectedState")"},
    {"listener_wrong_case_key", "start_auth_listener", R"({"expectedstate":"s"})", false,
     R"("invalid args `expectedState` for command `start_auth_listener`: command start_auth_listener missing required key expectedState")"},
    {"cancel_without_listener", "cancel_auth_listener", R"({})", true, "null"},
    {"unknown", "greeet", R"({})", false, R"("Command greeet not found")"},
    {"case_differs", "Greet", R"({"name":"A"})", false, R"("Command Greet not found")"},
    {"trailing_blank", "greet ", R"({"name":"A"})", false, R"("Command greet  not found")"},
    {"plugin_name", "plugin:opener|open_url", R"({})", false,
     R"("Command plugin:opener|open_url not found")"},
};

// The lambda turns `label` into the last part of the name, as in
// `Commands/BridgeTable.RepliesAsExpected/greet_null`, so one row can be picked with a filter.
// Without it the rows would be numbered, and inserting one would rename those after it.
INSTANTIATE_TEST_SUITE_P(Commands, BridgeTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The two forms of a record decode to the same values; a third key is ignored.
TEST(BridgeDecoding, ArrayAndObjectFormsAgree) {
  HostSettings settings;
  const CommandContext ctx{settings, nullptr, nullptr};
  const auto as_object = run_command(
      "detect_running_games",
      parse_json_keeping_repeats(R"({"games":[{"id":"lol","executable":"x.exe","extra":1}]})")
          .value,
      ctx);
  const auto as_array =
      run_command("detect_running_games",
                  parse_json_keeping_repeats(R"({"games":[["lol","x.exe"]]})").value, ctx);
  EXPECT_TRUE(as_object.ok);
  EXPECT_TRUE(as_array.ok);
  EXPECT_EQ(as_object.value, as_array.value);
}

TEST(JsonText, KeepsRepeatedKeysBesideTheValue) {
  ParsedArguments p = parse_json_keeping_repeats(R"({"a":[1,{"b":2,"b":3}],"c":"d"})");
  const json& v = p.value;
  EXPECT_EQ(v, json::parse(R"({"a":[1,{"b":3}],"c":"d"})"));  // nothing added to the value
  EXPECT_TRUE(p.repeats.repeated(v["a"][1], "b"));
  EXPECT_FALSE(p.repeats.repeated(v, "b"));
  // Still known after the value is moved.
  const json moved = std::move(p.value["a"]);
  EXPECT_TRUE(p.repeats.repeated(moved[1], "b"));
  EXPECT_THROW(parse_json_keeping_repeats("{\"a\":"), json::parse_error);
}

// The old in-band marker is an ordinary key now: it neither hides, invents nor breaks.
TEST(JsonText, NoKeyACallerSendsStandsForARepeat) {
  HostSettings settings;
  auto run = [&](const char* text) {
    const ParsedArguments args = parse_json_keeping_repeats(text);
    const CommandContext ctx{settings, nullptr, nullptr, &args.repeats};
    return run_command("detect_running_games", args.value, ctx);
  };
  const auto invented = run(R"({"games":[{"id":"a","executable":"b","\u0001repeated":["id"]}]})");
  EXPECT_TRUE(invented.ok) << invented.value.dump();
  const auto typed = run(R"({"games":[{"id":"a","executable":"b","\u0001repeated":5}]})");
  EXPECT_TRUE(typed.ok) << typed.value.dump();
  const auto hidden =
      run(R"({"games":[{"\u0001repeated":[],"id":"a","id":"a","executable":"b"}]})");
  EXPECT_FALSE(hidden.ok);
  EXPECT_EQ(hidden.value,
            "invalid args `games` for command `detect_running_games`: duplicate field `id`");
}

}  // namespace
}  // namespace zephion
