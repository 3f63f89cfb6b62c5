#pragma once
// Which of the given games have a process running.

#include <string>
#include <string_view>
#include <vector>

#include "detection/game_target.h"
#include "platform/process_list.h"

namespace zephion::detection {

// Whether one lower-cased process name stands for one lower-cased executable name.
bool process_matches(std::string_view process_name, std::string_view executable);

// Ids of the matching targets, in the order of `games`, duplicates kept.
std::vector<std::string> running_games(const std::vector<GameTarget>& games,
                                       platform::ProcessProvider& processes);

// The same over this system's running processes.
std::vector<std::string> detect_running_games(const std::vector<GameTarget>& games);

}  // namespace zephion::detection
