#pragma once
// The native commands the bridge dispatches to, and the settings they read.
// The bridge decodes arguments; these functions do the work.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "auth_server/listener.h"
#include "detection/game_target.h"
#include "host/host_settings.h"
#include "scanners/game_install_target.h"

namespace zephion {

// Sends an event to the page (or to stdout under --invoke). Callable from any thread.
// The payload is an ordered_json so its members reach the page in the order they were
// built (the sign-in callback's code, token, state, error); serialize it as it is.
using EventEmitter = auth::EventSink;

// scan_installed_games: ids of the supported games found installed, in order of discovery.
std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const HostSettings& settings);

// list_game_prefixes (diagnostics): the Wine prefixes the scan looks in, each as
// {"path", "source", "from"} (the launcher, and the file or folder that named it).
nlohmann::ordered_json list_game_prefixes(const HostSettings& settings);

// read_launcher_playtime: the minutes and last-played times Steam and Lutris keep for the
// catalogue's games, as [{"id", "source", "minutes", "last_played"}].
nlohmann::ordered_json read_launcher_playtime(const HostSettings& settings);

// detect_running_games: ids of the games found running, in the order of `games`.
std::vector<std::string> detect_running_games(const std::vector<GameTarget>& games);

// check_league_live_game: the live-match record, its nine keys in their fixed order (hence
// ordered_json). Throws std::runtime_error carrying the HTTP client's message when no
// client can be created.
nlohmann::ordered_json check_league_live_game(const HostSettings& settings);

// start_auth_listener: returns the port once the listener thread runs. Throws
// std::runtime_error with the OS error text when no listener could be opened.
// `on_finished` runs on the listener thread when that listener has ended (answered,
// cancelled or idle), so `--invoke` knows when it may exit.
int start_auth_listener(const std::string& expected_state, const HostSettings& settings,
                        EventEmitter emit, std::function<void()> on_finished);

// cancel_auth_listener: sets the shared cancel flag.
void cancel_auth_listener();

// set_hardware_acceleration: the engine's acceleration from the next start on.
void set_hardware_acceleration(const HostSettings& settings, bool enabled);

// set_autostart: writes or removes the desktop's autostart entry for this program (run with
// --minimized when `minimized`). Throws std::runtime_error saying what failed.
void set_autostart(bool enabled, bool minimized);

}  // namespace zephion
