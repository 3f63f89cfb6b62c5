/*
 * Turns a command name and its JSON arguments into one native call and one reply. run_command
 * compares the name with each command in turn, decodes what that command needs through
 * decode_argument, and converts std::exception failures into error replies. command_lane works
 * from the same names but runs nothing; it returns the key by which calls are queued behind each
 * other. No state is kept between calls here: settings, the event sink and listener tracking
 * arrive in the CommandContext.
 */
#include "host/bridge.h"

#include <array>
#include <atomic>
#include <memory>
#include <string_view>

#include "host/arg_decode.h"
#include "shell/json_args.h"

namespace zephion {

namespace {

using nlohmann::json;

// An empty list becomes the JSON array [], not null.
json to_json(const std::vector<std::string>& ids) { return json(ids); }

CommandReply start_listener(const json& args, const CommandContext& ctx) {
  const auto state = decode_argument(args, "start_auth_listener", "expectedState", decode_string);
  std::function<void()> finished;
  // With no tracker `finished` stays empty, which is why the catch below tests it before calling.
  if (ctx.track_listener) {
    // Guard so an early failure and the listener itself cannot both release the slot.
    auto once = std::make_shared<std::atomic_bool>(false);
    auto release = ctx.track_listener();
    // The flag sits behind a shared_ptr because copies of this std::function must share it;
    // whichever copy runs first releases the slot and later ones do nothing.
    finished = [once, release] {
      if (!once->exchange(true)) release();
    };
  }
  try {
    return CommandReply::success(start_auth_listener(state, ctx.settings, ctx.emit, finished));
  } catch (const std::exception& e) {
    if (finished) finished();
    return CommandReply::failure(e.what());
  }
}

}  // namespace

std::string command_lane(const std::string& name) {
  if (name == "start_auth_listener" || name == "cancel_auth_listener") return "auth_listener";
  // A command added to run_command needs its name here too, or it falls through to the empty lane
  // and queues behind unknown names.
  if (name == "greet" || name == "scan_installed_games" || name == "list_game_prefixes" ||
      name == "read_launcher_playtime" || name == "detect_running_games" ||
      name == "check_league_live_game" || name == "set_autostart" ||
      name == "set_hardware_acceleration") {
    return name;
  }
  return {};
}

std::string greeting_for(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from C++!";
}

CommandReply run_command(const std::string& name, const json& args, const CommandContext& ctx) {
  try {
    if (name == "greet") {
      return CommandReply::success(
          greeting_for(decode_argument(args, name, "name", decode_string)));
    }
    if (name == "scan_installed_games") {
      // ctx.repeats goes along because the parsed JSON value no longer shows that its text
      // repeated a key.
      auto targets = decode_argument(args, name, "targets", [&ctx](const json& v) {
        return decode_install_targets(v, ctx.repeats);
      });
      return CommandReply::success(to_json(scan_installed_games(targets, ctx.settings)));
    }
    if (name == "list_game_prefixes")
      return CommandReply::success(list_game_prefixes(ctx.settings));
    if (name == "read_launcher_playtime")
      return CommandReply::success(read_launcher_playtime(ctx.settings));
    if (name == "detect_running_games") {
      auto games = decode_argument(args, name, "games", [&ctx](const json& v) {
        return decode_game_targets(v, ctx.repeats);
      });
      return CommandReply::success(to_json(detect_running_games(games)));
    }
    if (name == "check_league_live_game") {
      try {
        return CommandReply::success(check_league_live_game(ctx.settings));
      } catch (const std::exception& e) {
        return CommandReply::failure(e.what());
      }
    }
    if (name == "start_auth_listener") return start_listener(args, ctx);
    if (name == "cancel_auth_listener") {
      cancel_auth_listener();
      return CommandReply::success(nullptr);
    }
    if (name == "set_hardware_acceleration") {
      set_hardware_acceleration(ctx.settings, decode_argument(args, name, "enabled", decode_bool));
      return CommandReply::success(nullptr);
    }
    if (name == "set_autostart") {
      // Both flags are decoded before anything is applied, so a bad `minimized` leaves the
      // autostart entry untouched.
      const bool enabled = decode_argument(args, name, "enabled", decode_bool);
      const bool minimized = decode_argument(args, name, "minimized", decode_bool);
      set_autostart(enabled, minimized);
      return CommandReply::success(nullptr);
    }
  } catch (const std::exception& e) {
    // A bad argument (ArgsError) or any other failure: across the bridge a command fails
    // only as one error string.
    return CommandReply::failure(e.what());
  }
  // Reached only when no name matched, since each branch above returns or throws.
  return CommandReply::failure("Command " + name + " not found");
}

}  // namespace zephion
