// The watcher's detection over real processes: a game seen, and gone once it is a zombie.

#include "detection/running_games_watch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "temp_tree.h"

namespace zephion::detection {
namespace {

using Ids = std::vector<std::string>;

Ids poll_until(RunningGamesWatch& watch, const std::vector<GameTarget>& games, const Ids& want) {
  Ids got;
  for (int attempt = 0; attempt < 150; ++attempt) {
    got = watch.poll(games);
    if (got == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return got;
}

TEST(RunningGamesWatch, SeesAGameStartAndEndEvenWhileItLingersAsAZombie) {
  testing::TempTree tree;
  auto copy = tree.path("zwatch.exe");  // short enough to survive in comm
  std::filesystem::copy_file(testing::sleep_binary(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const std::vector<GameTarget> games = {{"none", "NoSuchGame.exe"}, {"zw", "ZWatch.exe"}};

  RunningGamesWatch watch;
  EXPECT_EQ(watch.poll(games), Ids{});
  testing::ChildProcess game(copy.string(), {copy.string(), "30"});
  ASSERT_TRUE(game.started());
  EXPECT_EQ(poll_until(watch, games, {"zw"}), Ids{"zw"});
  // Another list of games is matched afresh against what is already known.
  EXPECT_EQ(watch.poll({{"zw2", "zwatch.exe"}, {"zw", "zwatch.exe"}}), (Ids{"zw2", "zw"}));

  ::kill(game.pid(), SIGKILL);  // its parent has not reaped it yet
  EXPECT_EQ(poll_until(watch, games, {}), Ids{});
  game.wait();
  EXPECT_EQ(watch.poll(games), Ids{});
}

}  // namespace
}  // namespace zephion::detection
