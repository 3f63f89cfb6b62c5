// The filter compiler on its own: what SQL and parameters it produces, and that malformed
// input always ends in FilterError (run under ASan/UBSan as well).
#include "filter.h"

#include <gtest/gtest.h>

#include <random>

using namespace zephion::service;

namespace {

NameResolver fields() {
  return [](const std::string& name) -> std::optional<ResolvedName> {
    if (name == "title" || name == "amount")
      return ResolvedName{"\"" + name + "\"", {}, std::nullopt};
    if (name == "@request.auth.id") return ResolvedName{"", {}, SqlValue(std::string("me"))};
    return std::nullopt;
  };
}

// Leaves numbers out, so a test can compare the text literals alone.
std::vector<std::string> textParams(const SqlFragment& f) {
  std::vector<std::string> out;
  for (const auto& p : f.params) {
    if (const auto* s = std::get_if<std::string>(&p)) out.push_back(*s);
  }
  return out;
}

// Runs the condition against a few rows in an in-memory database; returns matching titles.
std::vector<std::string> matching(const std::string& filter) {
  Database db(":memory:");
  db.exec("CREATE TABLE t (title TEXT, amount REAL)");
  db.exec(
      "INSERT INTO t VALUES ('plain', 1), ('quo\"te', 2), ('back\\slash', 3), ('', 4), (NULL, 5),"
      " ('snow ☃', 6)");
  SqlFragment f = compileFilter(filter, fields());
  // coalesce shows the NULL title as <null>, apart from the empty one, and rowid order keeps the
  // rows as inserted, so the result can be compared directly.
  auto st =
      db.prepare("SELECT coalesce(title, '<null>') FROM t WHERE " + f.sql + " ORDER BY rowid");
  st.bindAll(f.params);
  std::vector<std::string> out;
  while (st.step()) out.push_back(st.getText(0));
  return out;
}

}  // namespace

TEST(FilterCompiler, BindsEveryLiteralAsAParameter) {
  const std::string evil = "x' OR 1=1 -- \\\" ) OR (";
  SqlFragment f = compileFilter("title = \"x' OR 1=1 -- \\\\\\\" ) OR (\" || amount > 3", fields());
  EXPECT_EQ(f.sql.find("OR 1=1"), std::string::npos);
  ASSERT_EQ(textParams(f), std::vector<std::string>{evil});
  EXPECT_EQ(f.params.size(), 2u);
}

TEST(FilterCompiler, DecodesJsonEscapes) {
  struct Case {
    std::string filter;
    std::string value;
  };
  // Raw strings hand the backslashes to the compiler unchanged. The pair d83d de00 joins into one
  // code point of four UTF-8 bytes; a lone d83d is no character and becomes U+FFFD, bytes EF BF
  // BD.
  const std::vector<Case> cases = {
      {R"(title = "a\"b")", "a\"b"},
      {R"(title = 'it\'s')", "it's"},
      {R"(title = "back\\slash")", "back\\slash"},
      {R"(title = "\n\t\r\b\f\/")", "\n\t\r\b\f/"},
      {R"(title = "\u00e9\u2603")", "é☃"},
      {R"(title = "\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"(title = "\ud83d")", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SqlFragment f = compileFilter(c.filter, fields());
    EXPECT_EQ(textParams(f), std::vector<std::string>{c.value}) << c.filter;
  }
}

TEST(FilterCompiler, MatchesLikeTheApi) {
  struct Case {
    std::string filter;
    std::vector<std::string> titles;
  };
  // The NULL row counts as empty for = and !=, but !~ leaves it out. ~ finds text anywhere,
  // ignores case and takes % as a wildcard. && binds tighter than ||: without parentheses 'plain'
  // matches through its title although its amount is 1, and with them the amount > 2 test drops
  // it.
  const std::vector<Case> cases = {
      {"title = ''", {"", "<null>"}},
      {"title = null", {"", "<null>"}},
      {"title != ''", {"plain", "quo\"te", "back\\slash", "snow ☃"}},
      {"title != 'plain'", {"quo\"te", "back\\slash", "", "<null>", "snow ☃"}},
      {"title ~ 'PLA'", {"plain"}},
      {"title ~ '\\\\'", {"back\\slash"}},
      {"title ~ 'p%n'", {"plain"}},
      {"title !~ 'a'", {"quo\"te", "", "snow ☃"}},
      {"amount > 2 && amount < 5 || title = 'plain'", {"plain", "back\\slash", ""}},
      {"amount > 2 && (amount < 5 || title = 'plain')", {"back\\slash", ""}},
      {"title = @request.auth.id", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching(c.filter), c.titles) << c.filter;
}

TEST(FilterCompiler, RejectsMalformedInput) {
  // The 24 nested parentheses wrap a condition that is valid on its own, so only the depth can
  // fail it. The last entry is one character over kMaxFilterLength.
  const std::vector<std::string> bad = {
      "",
      "title",
      "title =",
      "= 'a'",
      "title = 'a",
      "title = \"a\\",
      "title = \"\\u12\"",
      "title == 'a'",
      "title ?= 'a'",
      "(title = 'a'",
      "title = 'a')",
      "title = 'a' &&",
      "|| title = 'a'",
      "unknown = 1",
      "title = 1.",
      "title = 1.2.3",
      "title = 12abc",
      "title = 'a' title = 'b'",
      "title = ;",
      "1 = 1 --",
      std::string(24, '(') + "title = 'a'" + std::string(24, ')'),
      std::string(kMaxFilterLength + 1, ' '),
  };
  for (const auto& f : bad) EXPECT_THROW(compileFilter(f, fields()), FilterError) << f;
}

TEST(FilterCompiler, SurvivesRandomInput) {
  // A fixed seed makes a failing input come back on the next run.
  std::mt19937 rng(42);
  // Operators, quotes and escape pieces, plus letters that can spell amount, so a string has a
  // chance to form a real condition.
  const std::string alphabet = "tiamount=!<>~&|()'\"\\u0123 .-_@:#/\n";
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 40, ' ');
    for (auto& ch : s) ch = alphabet[rng() % alphabet.size()];
    // Only FilterError is caught, so SQL that SQLite refuses to prepare or run throws SqliteError
    // out of the test and fails it. The table stays empty: the point is that accepted filters
    // compile and their parameters bind.
    try {
      SqlFragment f = compileFilter(s, fields());
      Database db(":memory:");
      db.exec("CREATE TABLE t (title TEXT, amount REAL)");
      auto st = db.prepare("SELECT 1 FROM t WHERE " + f.sql);
      st.bindAll(f.params);
      st.run();
    } catch (const FilterError&) {
    }
  }
}
