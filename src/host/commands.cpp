// The native commands over the host's settings: each hands the features what they need.

#include "detection/league_probe.h"
#include "detection/running_games.h"
#include "host/command_api.h"
#include "platform/environment.h"
#include "scanners/installed_scan.h"
#include "scanners/launcher_playtime.h"

namespace zephion {

std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const HostSettings& settings) {
  return scanners::scan_installed_games(targets, settings.drive_overrides,
                                        platform::ProcessEnvironment());
}

nlohmann::ordered_json list_game_prefixes(const HostSettings&) {
  // The prefixes do not depend on the drive overrides.
  return scanners::list_game_prefixes(platform::ProcessEnvironment());
}

nlohmann::ordered_json read_launcher_playtime(const HostSettings& settings) {
  return scanners::read_launcher_playtime(settings.drive_overrides, platform::ProcessEnvironment());
}

std::vector<std::string> detect_running_games(const std::vector<GameTarget>& games) {
  return detection::detect_running_games(games);
}

nlohmann::ordered_json check_league_live_game(const HostSettings& settings) {
  return detection::check_league_live_game(settings.league_ca_file);
}

int start_auth_listener(const std::string& expected_state, const HostSettings& settings,
                        EventEmitter emit, std::function<void()> on_finished) {
  return auth::start_listener(expected_state, {settings.site_url, settings.auth_idle_limit},
                              std::move(emit), std::move(on_finished));
}

void cancel_auth_listener() { auth::cancel_listeners(); }

}  // namespace zephion
