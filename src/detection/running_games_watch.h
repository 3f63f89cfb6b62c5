#pragma once
// Running-game detection for a watcher that asks every few seconds: the process list is
// read incrementally and each process is matched against the games once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "detection/game_target.h"
#include "platform/process_table.h"

namespace zephion::detection {

class RunningGamesWatch {
 public:
  explicit RunningGamesWatch(std::filesystem::path proc_root = "/proc");

  // Ids of the games running now, in the order of `games`, as detect_running_games answers.
  std::vector<std::string> poll(const std::vector<GameTarget>& games);

  // How many processes the last poll read (for tests and the benchmark).
  std::size_t last_reads() const { return table_.last_reads(); }

 private:
  struct Match {
    std::uint64_t serial = 0;
    std::vector<std::size_t> games;  // indexes into the targets; almost always empty
  };

  platform::ProcessTable table_;
  std::vector<std::string> executables_;  // the targets' executables, lower-cased
  std::unordered_map<pid_t, Match> matches_;
};

}  // namespace zephion::detection
