// The shared one-pass JSON builder: containers past the limit dropped with their keys or
// refused, malformed text reported, and every repeated key seen.
#include "json/json_builder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zephion {
namespace {

using nlohmann::json;
using TooDeep = JsonBuildOptions::TooDeep;

// Runs build_json over a table of texts and compares the value or the failure. Each row sets how
// many containers may be open at once and whether one past that is dropped or fails the parse. A
// separate test records the repeated-key callback, whose calls must come in text order and leave
// out dropped parts.
struct Case {
  const char* label;
  std::string text;
  std::size_t max_open;
  TooDeep too_deep;
  std::optional<json> value;  // nothing: the parse fails
  std::string error = {};     // the failure's text, when it is the limit's
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class Builds : public ::testing::TestWithParam<Case> {};

TEST_P(Builds, TheDocumentOrAnError) {
  const Case& c = GetParam();
  JsonBuildOptions options;
  options.max_open = c.max_open;
  options.too_deep = c.too_deep;
  options.too_deep_message = "too deep";
  const JsonBuild built = build_json(c.text, options);
  if (c.value) {
    ASSERT_FALSE(built.error) << built.error->message;
    EXPECT_EQ(built.value, *c.value);
  } else {
    ASSERT_TRUE(built.error);
    EXPECT_TRUE(built.value.is_discarded());
    // Rows for malformed text leave the error empty, so the parser's own wording is not pinned.
    if (!c.error.empty()) {
      EXPECT_EQ(built.error->message, c.error);
    }
  }
}

// nested(2) gives "[[]]".
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// In the first row the root is container 1 and "a" container 2, so "b" would be the third: it goes
// with its key while its sibling "d" stays. A dropped part is still parsed, which is why the stray
// comma in [[[1,]]] fails at limit 1.
const Case kCases[] = {
    {"object_member_dropped_with_its_key", R"({"a":{"b":{"c":1},"d":2},"x":3})", 2, TooDeep::kDrop,
     json::parse(R"({"a":{"d":2},"x":3})")},
    {"array_elements_dropped", "[[1],[2,[3]],4]", 2, TooDeep::kDrop, json::parse("[[1],[2],4]")},
    {"at_the_limit_kept", R"({"a":[{"b":1}]})", 3, TooDeep::kFail,
     json::parse(R"({"a":[{"b":1}]})")},
    {"one_past_the_limit_refused", R"({"a":[{"b":1}]})", 2, TooDeep::kFail, std::nullopt,
     "too deep"},
    {"scalar_needs_no_container", "\"x\"", 0, TooDeep::kFail, json("x")},
    {"a_million_deep_dropped_in_one_pass", nested(1'000'000), 3, TooDeep::kDrop,
     json::parse("[[[]]]")},
    {"malformed", R"({"a":)", 8, TooDeep::kDrop, std::nullopt},
    {"malformed_inside_a_dropped_part", R"([[[1,]]])", 1, TooDeep::kDrop, std::nullopt},
    {"trailing_text", R"({} x)", 8, TooDeep::kDrop, std::nullopt},
};

// Labels become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, Builds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(JsonBuilder, SeesEveryRepeatedKeyOfTheKeptPartOnly) {
  std::vector<std::pair<json, std::string>> seen;
  JsonBuildOptions options;
  options.max_open = 2;
  // Copies the object, because the builder goes on changing it after the callback returns.
  options.on_repeated_key = [&seen](const json& object, const std::string& key) {
    seen.emplace_back(object, key);
  };
  // "x" would be the third open container, so it is dropped and its repeated "z" is not reported.
  // The inner "k" closes before the outer one repeats, so it comes first.
  const JsonBuild built =
      build_json(R"({"k":1,"o":{"k":2,"k":3},"k":4,"deep":{"x":{"z":1,"z":2}}})", options);
  ASSERT_FALSE(built.error);
  EXPECT_EQ(built.value, json::parse(R"({"k":4,"o":{"k":3},"deep":{}})"));
  ASSERT_EQ(seen.size(), 2u);
  // The object as built so far, holding the value about to be replaced.
  EXPECT_EQ(seen[0], std::make_pair(json{{"k", 2}}, std::string("k")));
  // The outer object still holds 1 here; 4 replaces it afterwards.
  EXPECT_EQ(seen[1].first["k"], 1);
  EXPECT_EQ(seen[1].second, "k");
}

}  // namespace
}  // namespace zephion
