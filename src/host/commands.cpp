// The native commands over the host's settings: each hands the features what they need.

#include "detection/league_probe.h"
#include "detection/running_games.h"
#include "host/command_api.h"
#include "platform/autostart.h"
#include "platform/environment.h"
#include "platform/running_program.h"
#include "platform/stall_guard.h"
#include "scanners/installed_scan.h"
#include "scanners/launcher_playtime.h"
#include "shell/engine_preferences.h"

namespace zephion {

namespace {

// A scan stops itself when its budget runs out; this much later it is abandoned, since a
// file system call that never returns (a dead network mount) would hold it for ever.
constexpr std::chrono::milliseconds kStalledScanGrace{200};

std::chrono::steady_clock::time_point scan_deadline(const platform::ScanLimits& limits) {
  return std::chrono::steady_clock::now() + limits.time + kStalledScanGrace;
}

}  // namespace

std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const HostSettings& settings) {
  const platform::ScanLimits limits;
  using Ids = std::vector<std::string>;
  return platform::run_until<Ids>(
      scan_deadline(limits),
      [targets, drives = settings.drive_overrides, limits](const auto& publish) {
        return scanners::scan_installed_games(targets, drives, platform::ProcessEnvironment(),
                                              limits, publish);
      });
}

nlohmann::ordered_json list_game_prefixes(const HostSettings&) {
  // The prefixes do not depend on the drive overrides.
  const platform::ScanLimits limits;
  auto found =
      platform::run_until<nlohmann::ordered_json>(scan_deadline(limits), [limits](const auto&) {
        return scanners::list_game_prefixes(platform::ProcessEnvironment(), limits);
      });
  if (found.is_null()) return nlohmann::ordered_json::array();
  return found;
}

nlohmann::ordered_json read_launcher_playtime(const HostSettings& settings) {
  // Over the scan's roots and budget, so a dead mount holds it no longer than it holds a scan.
  const platform::ScanLimits limits;
  auto found = platform::run_until<nlohmann::ordered_json>(
      scan_deadline(limits), [drives = settings.drive_overrides, limits](const auto&) {
        return scanners::read_launcher_playtime(drives, platform::ProcessEnvironment(), limits);
      });
  if (found.is_null()) return nlohmann::ordered_json::array();
  return found;
}

std::vector<std::string> detect_running_games(const std::vector<GameTarget>& games) {
  // The qualifier picks the feature's function; the bare name would also find this wrapper.
  return detection::detect_running_games(games);
}

nlohmann::ordered_json check_league_live_game(const HostSettings& settings) {
  // Only the certificate path is handed on; when it is unset, the embedded root applies.
  return detection::check_league_live_game(settings.league_ca_file);
}

int start_auth_listener(const std::string& expected_state, const HostSettings& settings,
                        EventEmitter emit, std::function<void()> on_finished) {
  // Of the settings, the listener gets just the site URL and the idle limit. Both callbacks were
  // taken by value, so they are moved on.
  return auth::start_listener(expected_state, {settings.site_url, settings.auth_idle_limit},
                              std::move(emit), std::move(on_finished));
}

// Takes no port or state, so a caller cannot single out one listener.
void cancel_auth_listener() { auth::cancel_listeners(); }

void set_hardware_acceleration(const HostSettings& settings, bool enabled) {
  write_hardware_acceleration(settings.data_dir, enabled);
}

void set_autostart(bool enabled, bool minimized) {
  platform::apply_autostart(platform::ProcessEnvironment(), platform::running_program(), enabled,
                            minimized);
}

}  // namespace zephion
