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
    const std::string& name, const nlohmann::json& args, const RepeatedKeys& repeats) {
  const auto done = std::make_pair(true, nlohmann::ordered_json(nullptr));
  try {
    if (name == "watch_running_games") {
      watch_.watch_games(decode_argument(args, name, "games", [&repeats](const nlohmann::json& v) {
        return decode_game_targets(v, &repeats);
      }));
      return done;
    }
    if (name == "watch_league_live_game") {
      watch_.watch_league(decode_argument(args, name, "executable", decode_string));
      return done;
    }
  } catch (const ArgsError& e) {
    return std::make_pair(false, nlohmann::ordered_json(e.what()));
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
  if (auto answer = watch_command(name, args, repeats)) {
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
