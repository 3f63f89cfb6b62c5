#include "detection/league_probe.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "host/command_api.h"
#include "platform/https_client.h"

namespace zephion {
namespace detection {
namespace {

// A body of the interface as JSON, or nullopt when the request failed or it is not JSON.
std::optional<nlohmann::json> get_json(platform::HttpsClient& client, const std::string& url) {
  auto response = client.get(url);
  if (!response) return std::nullopt;
  // The status is not looked at: an error page in JSON still means the game answered.
  auto body = nlohmann::json::parse(response->body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) return std::nullopt;
  return body;
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string read_pem_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the League root certificate " + file.string());
  // A certificate file is a few KiB; refuse anything absurd rather than load it.
  constexpr std::streamoff kMaxPemBytes = 1024 * 1024;
  std::string text;
  text.resize(static_cast<size_t>(kMaxPemBytes) + 1);
  in.read(text.data(), kMaxPemBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamoff>(text.size()) > kMaxPemBytes) {
    throw std::runtime_error("the League root certificate " + file.string() + " is too large");
  }
  return text;
}

}  // namespace

nlohmann::ordered_json probe_league(const LeagueProbeOptions& options) {
  platform::HttpsClientOptions client_options;
  client_options.root_pem = options.root_pem;
  client_options.timeout = options.request_timeout;
  client_options.max_body_bytes = options.max_body_bytes;
  // The game's certificate names a host other than 127.0.0.1, and it has been served past
  // its expiry before; the interface only answers on loopback, so the chain to the
  // configured root is what is checked.
  client_options.verify_host_name = false;
  client_options.check_validity_dates = false;
  platform::HttpsClient client(std::move(client_options));

  bool in_game = false;
  double game_time = 0.0;
  nlohmann::json player_name = nullptr;
  nlohmann::json game_mode = nullptr;
  bool victory = false;
  bool defeat = false;

  if (auto stats = get_json(client, options.base_url + "/liveclientdata/gamestats")) {
    in_game = true;
    if (auto* t = member(*stats, "gameTime"); t && t->is_number()) game_time = t->get<double>();
    if (auto* m = member(*stats, "gameMode"); m && m->is_string()) game_mode = *m;

    if (auto player = get_json(client, options.base_url + "/liveclientdata/activeplayer")) {
      if (auto* riot_id = member(*player, "riotId"); riot_id && riot_id->is_string()) {
        player_name = *riot_id;
      } else if (auto* summoner = member(*player, "summonerName");
                 summoner && summoner->is_string()) {
        player_name = *summoner;
      }
    }

    if (auto events = get_json(client, options.base_url + "/liveclientdata/eventdata")) {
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

}  // namespace detection

nlohmann::ordered_json check_league_live_game(const HostSettings& settings) {
  detection::LeagueProbeOptions options;
  if (settings.league_ca_file && !settings.league_ca_file->empty()) {
    options.root_pem = detection::read_pem_file(*settings.league_ca_file);
  } else {
    options.root_pem = detection::embedded_riot_root_pem();
  }
  return detection::probe_league(options);
}

}  // namespace zephion
