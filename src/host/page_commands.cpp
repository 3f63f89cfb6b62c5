#include "host/page_commands.h"

#include "host/arg_decode.h"
#include "host/bridge.h"
#include "shell/json_args.h"

namespace zephion {

namespace {

GameWatch::LeagueProbe league_probe(const HostSettings& settings) {
  return [&settings]() -> nlohmann::ordered_json {
    try {
      return check_league_live_game(settings);
    } catch (const std::exception&) {
      return nullptr;  // as the page's own check counts a rejection
    }
  };
}

}  // namespace

PageCommands::PageCommands(const HostSettings& settings, EventEmitter emit,
                           std::optional<GameWatch::Timing> watch_timing)
    : settings_(settings),
      emit_(std::move(emit)),
      watch_(emit_, league_probe(settings), watch_timing.value_or(GameWatch::Timing{})) {}

std::optional<std::pair<bool, nlohmann::ordered_json>> PageCommands::watch_command(
    const std::string& name, const nlohmann::json& args) {
  auto invalid = [&](const char* key, const std::string& detail) {
    return std::make_pair(false, nlohmann::ordered_json(invalid_args_text(name, key, detail)));
  };
  auto find = [&](const char* key) -> const nlohmann::json* {
    if (!args.is_object()) return nullptr;
    auto it = args.find(key);
    return it == args.end() ? nullptr : &*it;
  };
  const auto done = std::make_pair(true, nlohmann::ordered_json(nullptr));
  if (name == "watch_running_games") {
    const auto* games = find("games");
    if (!games) return invalid("games", missing_key_detail(name, "games"));
    try {
      watch_.watch_games(decode_game_targets(*games));
    } catch (const DecodeError& e) {
      return invalid("games", e.what());
    }
    return done;
  }
  if (name == "watch_league_live_game") {
    const auto* executable = find("executable");
    if (!executable) {
      return invalid("executable", missing_key_detail(name, "executable"));
    }
    try {
      watch_.watch_league(decode_string(*executable));
    } catch (const DecodeError& e) {
      return invalid("executable", e.what());
    }
    return done;
  }
  if (name == "unwatch_running_games") {
    watch_.unwatch_games();
    return done;
  }
  if (name == "unwatch_league_live_game") {
    watch_.unwatch_league();
    return done;
  }
  return std::nullopt;
}

void PageCommands::call(const std::string& name, nlohmann::json args, PageReply reply,
                        RepeatedKeys repeats) {
  // Watcher commands only hand the watch its targets: answered at once, in the order sent.
  if (auto answer = watch_command(name, args)) {
    reply(answer->first, std::move(answer->second));
    return;
  }
  lanes_.post(command_lane(name), [this, name, args = std::move(args), reply = std::move(reply),
                                   repeats = std::move(repeats)] {
    const CommandContext ctx{settings_, emit_, nullptr, &repeats};
    CommandReply r = run_command(name, args, ctx);
    reply(r.ok, std::move(r.value));
  });
}

}  // namespace zephion
