// Page commands run in lanes: in order within a lane, each lane on a thread of its own.
#include "host/command_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "host/bridge.h"
#include "host/command_lanes.h"

namespace zephion {
namespace {

TEST(CommandWorker, RunsTasksInOrderOnOneOtherThread) {
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    CommandWorker worker;
    for (int i = 0; i < 50; ++i) {
      worker.post([&, i] {
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow first
        std::lock_guard lock(m);
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }  // the destructor finishes what was queued
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (const auto& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(CommandLanes, StopDropsQueuedCallsAndSaysWhenOneIsStuck) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic_int ran{0};
  {
    CommandLanes lanes;
    lanes.post("scan_installed_games", [released] { released.wait(); });  // stuck
    lanes.post("scan_installed_games", [&] { ++ran; });                   // queued behind it
    lanes.post("greet", [&] { ++ran; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lanes.stop(start + std::chrono::milliseconds(200)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    lanes.post("greet", [&] { ++ran; });  // none taken after the stop
    release.set_value();
    EXPECT_TRUE(lanes.stop(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  }
  EXPECT_EQ(ran.load(), 1);  // only the greet that ran before the stop
}

TEST(CommandLanes, BlockedLaneHoldsOnlyItsOwnCallsBack) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex m;
  std::vector<std::string> done;
  std::promise<void> other_done;
  {
    CommandLanes lanes;
    lanes.post("slow", [&] {
      released.wait();
      std::lock_guard lock(m);
      done.push_back("slow 1");
    });
    lanes.post("slow", [&] {
      std::lock_guard lock(m);
      done.push_back("slow 2");
    });
    lanes.post("quick", [&] {
      {
        std::lock_guard lock(m);
        done.push_back("quick");
      }
      other_done.set_value();
    });
    // The quick lane answers while the slow one is still held.
    ASSERT_EQ(other_done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    release.set_value();
  }  // the destructor finishes what was queued
  EXPECT_EQ(done, (std::vector<std::string>{"quick", "slow 1", "slow 2"}));
}

TEST(CommandLanes, EachCommandHasItsLaneAndUnknownNamesShareOne) {
  const std::vector<std::string> names{"greet",
                                       "scan_installed_games",
                                       "list_game_prefixes",
                                       "read_launcher_playtime",
                                       "detect_running_games",
                                       "check_league_live_game"};
  for (const auto& a : names) {
    for (const auto& b : names) EXPECT_EQ(command_lane(a) == command_lane(b), a == b) << a << b;
    EXPECT_NE(command_lane(a), command_lane("no_such_command"));
  }
  // A cancel never overtakes the start it follows.
  EXPECT_EQ(command_lane("start_auth_listener"), command_lane("cancel_auth_listener"));
  EXPECT_EQ(command_lane("no_such_command"), command_lane("another_unknown"));
}

}  // namespace
}  // namespace zephion
