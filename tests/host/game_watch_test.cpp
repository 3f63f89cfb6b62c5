// The host's game watchers: the page hears of changes only, and League is asked only while
// its process runs.

#include "host/game_watch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "child_process.h"
#include "temp_tree.h"

namespace zephion {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

struct Events {
  std::mutex mutex;
  std::vector<std::pair<std::string, Json>> list;

  EventEmitter emitter() {
    return [this](const std::string& e, const Json& p) {
      std::lock_guard lock(mutex);
      list.emplace_back(e, p);
    };
  }
  std::vector<Json> of(const std::string& name) {
    std::lock_guard lock(mutex);
    std::vector<Json> out;
    for (const auto& [e, p] : list) {
      if (e == name) out.push_back(p);
    }
    return out;
  }
  // Waits until `name` has been sent `count` times.
  bool wait_for(const std::string& name, std::size_t count) {
    for (int i = 0; i < 300; ++i) {
      if (of(name).size() >= count) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

struct GameCopy {
  testing::TempTree tree;
  std::filesystem::path path;
  explicit GameCopy(const std::string& name) : path(tree.path(name)) {
    std::filesystem::copy_file(testing::sleep_binary(), path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  testing::ChildProcess start() const { return {path.string(), {path.string(), "30"}}; }
};

const GameWatch::Timing kFast{50ms, 50ms};

TEST(GameWatch, TellsThePageTheFirstPollThenOnlyChanges) {
  GameCopy copy("zgwa.exe");
  Events events;
  GameWatch watch(
      events.emitter(), [] { return Json(nullptr); }, kFast);
  watch.watch_games({{"none", "NoSuchGame.exe"}, {"zg", "zgwa.exe"}});
  ASSERT_TRUE(events.wait_for("zephi_running_games", 1));
  std::this_thread::sleep_for(300ms);  // six polls, nothing new
  EXPECT_EQ(events.of("zephi_running_games"), std::vector<Json>{Json::array()});

  auto game = copy.start();
  ASSERT_TRUE(events.wait_for("zephi_running_games", 2));
  EXPECT_EQ(events.of("zephi_running_games")[1], Json::array({"zg"}));
  // Asking again reports the next poll whatever it holds.
  watch.watch_games({{"none", "NoSuchGame.exe"}, {"zg", "zgwa.exe"}});
  ASSERT_TRUE(events.wait_for("zephi_running_games", 3));
  EXPECT_EQ(events.of("zephi_running_games")[2], Json::array({"zg"}));

  ::kill(game.pid(), SIGKILL);  // a zombie until reaped: no longer running
  ASSERT_TRUE(events.wait_for("zephi_running_games", 4));
  EXPECT_EQ(events.of("zephi_running_games")[3], Json::array());
  game.wait();

  watch.unwatch_games();
  auto again = copy.start();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(events.of("zephi_running_games").size(), 4u);
}

TEST(GameWatch, AsksLeagueOnlyWhileItsProcessRunsAndSendsChangedRecords) {
  GameCopy copy("zgwl.exe");
  Events events;
  std::atomic<int> probes{0};
  std::atomic<bool> won{false};
  GameWatch watch(
      events.emitter(),
      [&] {
        ++probes;
        return Json{{"is_in_game", true}, {"is_victory", won.load()}};
      },
      kFast);
  watch.watch_league("ZGWL.exe");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(probes.load(), 0);
  EXPECT_TRUE(events.of("zephi_league_live_game").empty());

  auto league = copy.start();
  ASSERT_TRUE(events.wait_for("zephi_league_live_game", 1));
  std::this_thread::sleep_for(300ms);
  EXPECT_GE(probes.load(), 3);
  EXPECT_EQ(events.of("zephi_league_live_game").size(), 1u);  // the same record each time
  won = true;
  ASSERT_TRUE(events.wait_for("zephi_league_live_game", 2));
  EXPECT_EQ(events.of("zephi_league_live_game")[1]["is_victory"], true);

  league.stop();
  ASSERT_TRUE(events.wait_for("zephi_league_live_game", 3));
  EXPECT_TRUE(events.of("zephi_league_live_game")[2].is_null());
  const int after = probes.load();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(probes.load(), after);
  EXPECT_TRUE(events.of("zephi_running_games").empty());  // no game watch was asked for
}

TEST(GameWatch, StopAtCloseDoesNotWaitForAProbeUnderWay) {
  GameCopy copy("zgws.exe");
  Events events;
  std::atomic<bool> probing{false};
  auto league = copy.start();
  {
    GameWatch watch(
        events.emitter(),
        [&] {
          probing = true;
          std::this_thread::sleep_for(1500ms);  // a League interface that is slow to answer
          return Json{{"is_in_game", true}};
        },
        kFast);
    watch.watch_league("ZGWS.exe");
    for (int i = 0; i < 300 && !probing; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(probing.load());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(watch.stop(start + 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 600ms);
  }  // the destructor still waits for the probe, as before
  GameWatch idle(
      events.emitter(), [] { return Json(nullptr); }, kFast);
  EXPECT_TRUE(idle.stop(std::chrono::steady_clock::now() + 500ms));  // nothing under way
}

}  // namespace
}  // namespace zephion
