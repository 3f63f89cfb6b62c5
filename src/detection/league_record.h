#pragma once
// The live-match record built from the bodies League's local interface answers with.
// Kept apart from the HTTPS client so that the reading of the replies can be tested and
// fuzzed on its own.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zephion::detection {

// The body of GET <interface><path>, or nullopt when the request failed.
using LeagueBodyFetcher = std::function<std::optional<std::string>(std::string_view path)>;

// Asks for gamestats first; only when that answers with JSON are the active player and the
// events asked for, and then the player list when the active player has a name. Keys in
// their fixed order (the live figures after the original nine); unreadable parts keep their
// defaults.
nlohmann::ordered_json league_record(const LeagueBodyFetcher& fetch);

}  // namespace zephion::detection
