#include "detection/running_games.h"

#include <algorithm>

#include "platform/utf8_text.h"
#if defined(_WIN32)
#include "platform/windows/process_snapshot.h"
#endif

namespace zephion {
namespace detection {
#if !defined(_WIN32)
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace
#endif

// Matching rule. A process matches when its name contains the executable (so letter case
// aside, "cs2.exe" matches "cs2.exe", and an empty executable matches any process), or when
// the executable contains the process name ("Wow.exe" vs "ow.exe").
// Outside Windows the second test is kept only for Windows image names, i.e. names ending
// in ".exe" (Wine and Proton processes): the native processes have short names ("sh", "ps",
// "java") that sit inside catalogue names like "fortniteclient-win64-shipping.exe" and
// would start a session every poll. A native process also matches when its name is the
// executable without ".exe", which is how native ports of a game are named (the Linux
// "cs2").
bool process_matches(std::string_view process_name, std::string_view executable) {
  if (process_name.find(executable) != std::string_view::npos) return true;
#if defined(_WIN32)
  return executable.find(process_name) != std::string_view::npos;
#else
  if (ends_with(process_name, ".exe")) {
    return executable.find(process_name) != std::string_view::npos;
  }
  return ends_with(executable, ".exe") &&
         executable.substr(0, executable.size() - 4) == process_name;
#endif
}

std::vector<std::string> running_games(const std::vector<GameTarget>& games,
                                       platform::ProcessProvider& processes) {
  std::vector<std::string> ids;
  if (games.empty()) return ids;
  std::vector<std::string> names = processes.image_names();
  for (auto& name : names) name = platform::unicode_lower(name);
  for (const auto& game : games) {
    std::string executable = platform::unicode_lower(game.executable);
    bool running = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return process_matches(name, executable);
    });
    if (running) ids.push_back(game.id);
  }
  return ids;
}

std::vector<std::string> detect_running_games(const std::vector<GameTarget>& games) {
#if defined(_WIN32)
  platform::SnapshotProcessProvider processes;
#else
  platform::ProcProcessProvider processes;
#endif
  return running_games(games, processes);
}

}  // namespace detection

}  // namespace zephion
