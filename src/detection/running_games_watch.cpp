/*
 * Answers repeated polls from cached name matches, so that names are compared again only when a
 * process's serial or the list of executables changes. Each poll refreshes the process table,
 * gathers candidate pids for each target and confirms them before an id is reported. Cached
 * matches are positions in the target list, so they hold only while executables_ keeps its content
 * and order.
 */
#include "detection/running_games_watch.h"

#include "detection/running_games.h"
#include "platform/utf8_text.h"

namespace zephion::detection {

RunningGamesWatch::RunningGamesWatch(std::filesystem::path proc_root)
    : table_(std::move(proc_root)) {}

std::vector<std::string> RunningGamesWatch::poll(const std::vector<GameTarget>& games) {
  std::vector<std::string> executables;
  executables.reserve(games.size());
  for (const auto& game : games) executables.push_back(platform::unicode_lower(game.executable));
  if (executables != executables_) {
    executables_ = std::move(executables);
    matches_.clear();
  }

  const auto& processes = table_.refresh();
  // With 200 processes the cache is emptied once it passes 464 entries; the loop below refills it.
  if (matches_.size() > 2 * processes.size() + 64) matches_.clear();  // ended processes
  std::vector<std::vector<pid_t>> candidates(games.size());
  for (const auto& process : processes) {
    Match& match = matches_[process.pid];
    if (match.serial != process.serial) {
      match.serial = process.serial;
      match.games.clear();
      const std::string name = platform::unicode_lower(process.name);
      for (std::size_t i = 0; i < executables_.size(); ++i) {
        if (process_matches(name, executables_[i])) match.games.push_back(i);
      }
    }
    for (std::size_t i : match.games) candidates[i].push_back(process.pid);
  }

  // A matched process is asked once more whether it still runs: its name came from an
  // earlier read, and a game that has exited may linger as a zombie.
  std::unordered_map<pid_t, bool> alive;
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < games.size(); ++i) {
    for (pid_t pid : candidates[i]) {
      // Targets sharing a process share one confirmation per poll.
      auto [it, fresh] = alive.try_emplace(pid, false);
      if (fresh) it->second = table_.confirm(pid);
      if (it->second) {
        ids.push_back(games[i].id);
        break;
      }
    }
  }
  return ids;
}

}  // namespace zephion::detection
