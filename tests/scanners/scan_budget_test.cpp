// Hostile launcher data: one budget bounds the whole scan, and the scan answers with what it
// found before the budget ran out.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/launcher_configs.h"
#include "platform/stall_guard.h"
#include "platform/wine_prefixes.h"
#include "scanners/installed_scan.h"
#include "sqlite_file.h"
#include "temp_tree.h"

namespace zephion::scanners {
namespace {

using Ids = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// `games` as a view that recurses without end: every row read is one more step.
void make_recursive_lutris_database(const std::filesystem::path& file) {
  testing::write_sqlite_database(
      file,
      "CREATE VIEW games AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
      "SELECT 'wine' AS runner, CASE WHEN n < 0 THEN '/x' END AS directory FROM r;");
}

TEST(ScanBudget, ARecursiveLutrisDatabaseEndsWithTheBudgetAndKeepsWhatWasFound) {
  testing::TempTree tree;
  const std::string home = tree.dir("home").string();
  tree.dir("home/.wine/drive_c/Riot Games/League of Legends");
  make_recursive_lutris_database(tree.path("home/.local/share/lutris/pga.db"));
  platform::FixedEnvironment env{{"HOME", home}};
  platform::ScanLimits limits;
  limits.time = std::chrono::milliseconds(20000);  // the step count ends it, not the clock
  limits.database_steps = 2000;
  const auto start = Clock::now();
  auto listed = list_game_prefixes(env, limits);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["source"], "wine");
  // The database spends its own share only: the prefix found before it is still scanned.
  EXPECT_EQ(scan_installed_games({}, {}, env, limits), (Ids{"lol"}));
  limits.database_steps = platform::ScanLimits{}.database_steps;
  EXPECT_EQ(scan_installed_games({}, {}, env, limits), (Ids{"lol"}));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(ScanBudget, TheClockEndsADatabaseThatNeverEnds) {
  testing::TempTree tree;
  const std::string home = tree.dir("home").string();
  make_recursive_lutris_database(tree.path("home/.local/share/lutris/pga.db"));
  platform::FixedEnvironment env{{"HOME", home}};
  platform::ScanLimits limits;
  limits.time = std::chrono::milliseconds(300);
  limits.database_steps = std::size_t{1} << 40;
  platform::ScanBudget budget(limits);
  EXPECT_TRUE(platform::discover_wine_prefixes(env, budget).empty());
  EXPECT_TRUE(budget.spent());
}

TEST(ScanBudget, WorkPastTheBudgetReadsAsAbsent) {
  testing::TempTree tree;
  // Ten bottles; entries for about three of them.
  const std::string home = tree.dir("home").string();
  for (int i = 0; i < 10; ++i) {
    tree.dir("home/.local/share/bottles/bottles/b" + std::to_string(i) + "/drive_c");
  }
  platform::FixedEnvironment env{{"HOME", home}};
  platform::ScanLimits limits;
  limits.entries = 14;
  platform::ScanBudget budget(limits);
  auto found = platform::discover_wine_prefixes(env, budget);
  EXPECT_LT(found.size(), 10u);
  EXPECT_FALSE(budget.take_entries(1));
  // Unbounded, all ten.
  platform::ScanBudget plenty;
  EXPECT_EQ(platform::discover_wine_prefixes(env, plenty).size(), 10u);
}

TEST(ScanBudget, ChargesFilesAndBytes) {
  platform::ScanLimits limits;
  limits.files = 2;
  limits.bytes = 100;
  platform::ScanBudget budget(limits);
  EXPECT_TRUE(budget.take_file(60));
  EXPECT_FALSE(budget.take_file(60));   // over the bytes
  EXPECT_FALSE(budget.take_file(1));    // used up stays used up
  EXPECT_TRUE(budget.take_entries(1));  // other work goes on until the time is up
  budget.stop();
  EXPECT_TRUE(budget.spent());
  EXPECT_FALSE(budget.take_entries(1));
}

TEST(StallGuard, AStuckCallIsLeftBehindWithWhatItPublished) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  const auto start = Clock::now();
  Ids got = platform::run_until<Ids>(Clock::now() + std::chrono::milliseconds(200),
                                     [release](const auto& publish) {
                                       publish(Ids{"lol"});
                                       // Stands for a stat on a dead mount.
                                       while (!release->load()) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       }
                                       return Ids{"lol", "valorant"};
                                     });
  EXPECT_EQ(got, (Ids{"lol"}));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  release->store(true);
  // Work that ends in time gives its result.
  EXPECT_EQ(platform::run_until<Ids>(Clock::now() + std::chrono::seconds(20),
                                     [](const auto&) { return Ids{"cs2"}; }),
            (Ids{"cs2"}));
}

TEST(LauncherJson, AWideFileIsReadWholeAndDeepValuesAreDropped) {
  // Many games in one GamesConfig file: each one's prefix, in file order.
  std::string text = "{";
  for (int i = 0; i < 20000; ++i) {
    if (i) text += ',';
    text += "\"g" + std::to_string(i) + "\":{\"winePrefix\":\"/p/" + std::to_string(i) + "\"}";
  }
  text += "}";
  auto prefixes = platform::heroic_game_prefixes(text);
  ASSERT_EQ(prefixes.size(), 20000u);
  EXPECT_EQ(std::count(prefixes.begin(), prefixes.end(), "/p/19999"), 1);
  // Nesting past the limit is dropped with its key; the rest stays.
  std::string deep = "{\"a\":{\"winePrefix\":\"/a\"},\"deep\":" + std::string(40, '[') +
                     std::string(40, ']') + ",\"b\":{\"winePrefix\":\"/b\"}}";
  EXPECT_EQ(platform::heroic_game_prefixes(deep), (Ids{"/a", "/b"}));
  EXPECT_TRUE(platform::parse_launcher_json("{\"a\":").is_discarded());
}

}  // namespace
}  // namespace zephion::scanners
