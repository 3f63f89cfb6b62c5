#include "detection/league_record.h"

#include "detection/league_players.h"
#include "platform/shallow_json.h"

namespace zephion::detection {
namespace {

// The record looks three levels down (Events, an event, its name); replies nest little more.
constexpr std::size_t kMaxReplyDepth = 16;

// A body as JSON, or nullopt when there is none or it is not JSON.
std::optional<nlohmann::json> fetch_json(const LeagueBodyFetcher& fetch, std::string_view path) {
  auto body = fetch(path);
  if (!body) return std::nullopt;
  // The status is not looked at: an error page in JSON still means the game answered.
  // Only the first levels are read, so a deeply nested body costs one quick pass.
  auto json = platform::parse_json_shallow(*body, kMaxReplyDepth);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// The returned pointer refers into `object`, so it is valid only while that value lives. Null
// covers both a missing key and a value that is not an object.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The figures after the nine original keys; null where unknown.
template <typename T>
nlohmann::json or_null(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void add_live_figures(nlohmann::ordered_json& record, bool in_game, double game_time, bool started,
                      bool ended, const ActivePlayer& active,
                      const std::optional<PlayerScores>& scores) {
  PlayerScores known = scores.value_or(PlayerScores{});
  record["creep_score"] = or_null(known.creep_score);
  record["current_gold"] = or_null(active.current_gold);
  record["level"] = or_null(active.level ? active.level : known.level);
  record["champion"] = or_null(known.champion);
  record["match_phase"] =
      in_game ? nlohmann::json(match_phase(game_time, started, ended)) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::ordered_json league_record(const LeagueBodyFetcher& fetch) {
  bool in_game = false;
  double game_time = 0.0;
  nlohmann::json player_name = nullptr;
  nlohmann::json game_mode = nullptr;
  bool victory = false;
  bool defeat = false;
  bool started = false;
  bool ended = false;
  ActivePlayer active;
  std::optional<PlayerScores> scores;

  if (auto stats = fetch_json(fetch, "/liveclientdata/gamestats")) {
    in_game = true;
    if (auto* t = member(*stats, "gameTime"); t && t->is_number()) game_time = t->get<double>();
    if (auto* m = member(*stats, "gameMode"); m && m->is_string()) game_mode = *m;

    if (auto player = fetch_json(fetch, "/liveclientdata/activeplayer")) {
      active = read_active_player(*player);
      if (active.riot_id) {
        player_name = *active.riot_id;
      } else if (active.summoner_name) {
        player_name = *active.summoner_name;
      }
    }

    if (auto events = fetch_json(fetch, "/liveclientdata/eventdata")) {
      const nlohmann::json* list = member(*events, "Events");
      if (list && list->is_array()) {
        for (const auto& event : *list) {
          const nlohmann::json* name = member(event, "EventName");
          if (name && *name == "GameStart") started = true;
          if (!name || *name != "GameEnd") continue;
          ended = true;
          const nlohmann::json* result = member(event, "Result");
          if (result && *result == "Win") {
            victory = true;
          } else if (result && *result == "Lose") {
            defeat = true;
          }
        }
      }
    }

    // Only a player known by name can be found in the list.
    if (active.riot_id || active.summoner_name) {
      if (auto players = fetch_json(fetch, "/liveclientdata/playerlist")) {
        scores = find_player_scores(*players, active);
      }
    }
  }

  nlohmann::ordered_json record;
  record["is_in_game"] = in_game;
  record["game_time"] = game_time;
  record["player_name"] = player_name;
  record["game_mode"] = game_mode;
  record["is_victory"] = victory;
  record["is_defeat"] = defeat;
  record["kills"] = scores && scores->kills ? *scores->kills : 0;
  record["deaths"] = scores && scores->deaths ? *scores->deaths : 0;
  record["assists"] = scores && scores->assists ? *scores->assists : 0;
  add_live_figures(record, in_game, game_time, started, ended, active, scores);
  return record;
}

}  // namespace zephion::detection
