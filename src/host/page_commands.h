#pragma once
// Runs the page's native commands off the UI thread, one lane per command, and delivers
// each one reply. The window's page also has its game watchers here (game_watch.h).
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/command_api.h"
#include "host/command_lanes.h"
#include "host/game_watch.h"
#include "shell/shell.h"

namespace zephion {

class PageCommands {
 public:
  // `settings` must outlive this object; `emit` is called from worker threads.
  PageCommands(const HostSettings& settings, EventEmitter emit,
               std::optional<GameWatch::Timing> watch_timing = std::nullopt);

  // `repeats`: the keys the call's text repeated, about `args` (which is moved, never copied,
  // on its way to the command).
  void call(const std::string& name, nlohmann::json args, PageReply reply,
            RepeatedKeys repeats = {});

  // At close: queued calls are dropped; true when the running ones ended by `deadline`.
  // The game watch too: a League probe under way is not waited for.
  bool stop(std::chrono::steady_clock::time_point deadline) {
    const bool lanes = lanes_.stop(deadline);
    return watch_.stop(deadline) && lanes;
  }

 private:
  // A watcher command's reply, or nothing when `name` is not one.
  std::optional<std::pair<bool, nlohmann::ordered_json>> watch_command(const std::string& name,
                                                                       const nlohmann::json& args,
                                                                       const RepeatedKeys& repeats);

  const HostSettings& settings_;
  EventEmitter emit_;
  GameWatch watch_;
  CommandLanes lanes_;  // last: joined before the rest goes
};

}  // namespace zephion
