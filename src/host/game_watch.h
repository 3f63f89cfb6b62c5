#pragma once
// The page's game watchers, run in the host: running games every 5 s and League's live
// match every 4 s while League's own process runs. The page hears only of changes, as
// events, and keeps no timer of its own for them.
//
//   zephi_running_games     payload: the running games' ids, in the order of the targets;
//                           sent after the first poll of a watch, then on every change
//   zephi_league_live_game  payload: the live-match record, or null once League has ended

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "detection/game_target.h"
#include "detection/running_games_watch.h"
#include "host/command_api.h"

namespace zephion {

class GameWatch {
 public:
  // The live-match record; null when the probe could not run at all.
  using LeagueProbe = std::function<nlohmann::ordered_json()>;

  struct Timing {
    std::chrono::milliseconds games{5000};
    std::chrono::milliseconds league{4000};
  };

  GameWatch(EventEmitter emit, LeagueProbe probe, Timing timing,
            std::filesystem::path proc_root = "/proc");
  GameWatch(EventEmitter emit, LeagueProbe probe)
      : GameWatch(std::move(emit), std::move(probe), {}) {}
  ~GameWatch();  // stops both threads; a probe under way is waited for

  // At close: asks both threads to end; true when they have by `deadline` (a League probe may
  // take its whole limit, and the program does not wait for it).
  bool stop(std::chrono::steady_clock::time_point deadline);
  GameWatch(const GameWatch&) = delete;
  GameWatch& operator=(const GameWatch&) = delete;

  // Starts watching these games (first poll one period later) or, while watching, replaces
  // them; either way the next poll's list is sent whatever it holds.
  void watch_games(std::vector<GameTarget> games);
  void unwatch_games();
  // League is probed while a process of `executable` runs.
  void watch_league(std::string executable);
  void unwatch_league();

 private:
  void games_loop();
  void league_loop();
  void poll_games(std::unique_lock<std::mutex>& lock);

  EventEmitter emit_;
  LeagueProbe probe_;
  Timing timing_;
  detection::RunningGamesWatch detector_;  // the games thread's alone

  std::mutex mutex_;
  std::condition_variable games_wake_;
  std::condition_variable league_wake_;
  std::condition_variable ended_;
  bool stopping_ = false;
  int loops_running_ = 2;
  std::optional<std::vector<GameTarget>> games_;
  std::optional<std::string> league_executable_;
  bool report_next_ = false;
  std::optional<std::vector<std::string>> last_running_;
  std::chrono::steady_clock::time_point next_poll_;
  bool league_running_ = false;
  nlohmann::ordered_json last_league_;  // null: nothing sent, or null sent last

  std::thread games_thread_;
  std::thread league_thread_;
};

}  // namespace zephion
