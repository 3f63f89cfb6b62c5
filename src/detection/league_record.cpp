#include "detection/league_record.h"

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

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

nlohmann::ordered_json league_record(const LeagueBodyFetcher& fetch) {
  bool in_game = false;
  double game_time = 0.0;
  nlohmann::json player_name = nullptr;
  nlohmann::json game_mode = nullptr;
  bool victory = false;
  bool defeat = false;

  if (auto stats = fetch_json(fetch, "/liveclientdata/gamestats")) {
    in_game = true;
    if (auto* t = member(*stats, "gameTime"); t && t->is_number()) game_time = t->get<double>();
    if (auto* m = member(*stats, "gameMode"); m && m->is_string()) game_mode = *m;

    if (auto player = fetch_json(fetch, "/liveclientdata/activeplayer")) {
      if (auto* riot_id = member(*player, "riotId"); riot_id && riot_id->is_string()) {
        player_name = *riot_id;
      } else if (auto* summoner = member(*player, "summonerName");
                 summoner && summoner->is_string()) {
        player_name = *summoner;
      }
    }

    if (auto events = fetch_json(fetch, "/liveclientdata/eventdata")) {
      const nlohmann::json* list = member(*events, "Events");
      if (list && list->is_array()) {
        for (const auto& event : *list) {
          const nlohmann::json* name = member(event, "EventName");
          if (!name || *name != "GameEnd") continue;
          const nlohmann::json* result = member(event, "Result");
          if (result && *result == "Win") {
            victory = true;
          } else if (result && *result == "Lose") {
            defeat = true;
          }
        }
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
  record["kills"] = 0;
  record["deaths"] = 0;
  record["assists"] = 0;
  return record;
}

}  // namespace zephion::detection
