#pragma once
// The active player's live figures: who the player is and their level and gold (from
// /liveclientdata/activeplayer), their scores and champion (their entry in
// /liveclientdata/playerlist), and the match's phase.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zephion::detection {

struct ActivePlayer {
  std::optional<std::string> riot_id;
  std::optional<std::string> summoner_name;
  std::optional<std::int64_t> level;
  std::optional<double> current_gold;
};

struct PlayerScores {
  std::optional<std::int64_t> kills;
  std::optional<std::int64_t> deaths;
  std::optional<std::int64_t> assists;
  std::optional<std::int64_t> creep_score;
  std::optional<std::int64_t> level;
  std::optional<std::string> champion;
};

// The fields of an activeplayer body; those of the wrong type stay unknown.
ActivePlayer read_active_player(const nlohmann::json& body);

// The entry of `players` (a playerlist body) that is the active player: the one with the same
// riotId, else the one with the same summonerName. Nullopt when none matches.
std::optional<PlayerScores> find_player_scores(const nlohmann::json& players,
                                               const ActivePlayer& active);

// "loading", "in_progress" or "ended" for a match that answered its stats.
const char* match_phase(double game_time, bool game_started, bool game_ended);

}  // namespace zephion::detection
