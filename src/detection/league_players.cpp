/*
 * Turns parsed replies of the League interface into optional values and names the match's phase.
 * The typed readers go through field(), which gives a null pointer for a non-object or a missing
 * key, so absent, mistyped or out-of-range values come back as nullopt. The names read by
 * read_active_player are what find_player_scores searches the player list with, so the active
 * player has to be read first. No state is kept between calls.
 */
#include "detection/league_players.h"

#include <cmath>

namespace zephion::detection {
namespace {

// The pointer refers into `object`, so it is valid only while that document lives unchanged.
const nlohmann::json* field(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> text_field(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = field(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Counts are whole and never negative; a count the game sends as 5.0 is still 5.
std::optional<std::int64_t> count_field(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = field(object, key);
  if (!value || !value->is_number()) return std::nullopt;
  double number = value->get<double>();
  // Written as a negated range so that NaN fails too, and tested before the cast, which needs a
  // value that fits. 4.5 is refused because its floor is 4.
  if (!(number >= 0 && number <= 1e9) || std::floor(number) != number) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

std::optional<double> amount_field(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = field(object, key);
  if (!value || !value->is_number()) return std::nullopt;
  double number = value->get<double>();
  if (!std::isfinite(number) || number < 0) return std::nullopt;
  return number;
}

const nlohmann::json* matching_entry(const nlohmann::json& players, const char* key,
                                     const std::optional<std::string>& name) {
  // Without this return, an unknown name would equal the nullopt of the first entry lacking the
  // key, and a stranger's scores would be taken.
  if (!name) return nullptr;
  for (const auto& entry : players) {
    if (text_field(entry, key) == name) return &entry;
  }
  return nullptr;
}

}  // namespace

ActivePlayer read_active_player(const nlohmann::json& body) {
  return ActivePlayer{text_field(body, "riotId"), text_field(body, "summonerName"),
                      count_field(body, "level"), amount_field(body, "currentGold")};
}

std::optional<PlayerScores> find_player_scores(const nlohmann::json& players,
                                               const ActivePlayer& active) {
  if (!players.is_array()) return std::nullopt;
  const nlohmann::json* entry = matching_entry(players, "riotId", active.riot_id);
  // Also tried when a riotId is known but no entry carries it.
  if (!entry) entry = matching_entry(players, "summonerName", active.summoner_name);
  if (!entry) return std::nullopt;
  PlayerScores out;
  if (const nlohmann::json* scores = field(*entry, "scores")) {
    out.kills = count_field(*scores, "kills");
    out.deaths = count_field(*scores, "deaths");
    out.assists = count_field(*scores, "assists");
    out.creep_score = count_field(*scores, "creepScore");
  }
  out.level = count_field(*entry, "level");
  out.champion = text_field(*entry, "championName");
  return out;
}

const char* match_phase(double game_time, bool game_started, bool game_ended) {
  // Tested first because an ended match also has its clock above zero.
  if (game_ended) return "ended";
  // The interface answers during the loading screen with the clock still at zero and no
  // GameStart event yet.
  if (game_started || game_time > 0) return "in_progress";
  return "loading";
}

}  // namespace zephion::detection
