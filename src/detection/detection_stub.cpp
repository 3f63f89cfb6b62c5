/*
 * Reports no running games and a null live-game result for any input.
 */
#include "host/command_api.h"

namespace zephion {
std::vector<std::string> detect_running_games(const std::vector<GameTarget>&) { return {}; }
nlohmann::json check_league_live_game(const HostSettings&) { return nullptr; }
}  // namespace zephion
