#pragma once
// The play time the launchers already keep for the catalogue's games: Steam's per-user
// localconfig.vdf for the games installed through Steam, and Lutris' game database.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/scan_budget.h"
#include "scanners/installed_scan.h"

namespace zephion::scanners {

struct LauncherPlaytime {
  std::string id;      // catalogue id
  std::string source;  // "steam" or "lutris"
  std::int64_t minutes = 0;
  std::optional<std::int64_t> last_played;  // Unix seconds
};

// Steam: in each Steam folder of `candidates`, the most recent user's minutes and last-played
// time of each catalogue game installed in that Steam's libraries.
std::vector<LauncherPlaytime> steam_playtime(platform::FileSystem& fs,
                                             const std::vector<std::string>& candidates);

// Lutris: the catalogue's games among the installed ones of the databases at `db_paths`, their
// queries charged to `budget` (or a budget of their own).
std::vector<LauncherPlaytime> lutris_playtime(const std::vector<std::string>& db_paths,
                                              platform::ScanBudget& budget);
std::vector<LauncherPlaytime> lutris_playtime(const std::vector<std::string>& db_paths);

// Both over scan roots as the installed-game scan takes them (the native Steam folders through
// the first root); one entry per game and source, the larger figure where several Steam
// folders or databases know the game. The databases are charged to `budget`.
std::vector<LauncherPlaytime> launcher_playtime(const std::vector<ScanRoot>& roots,
                                                const platform::Environment& env,
                                                platform::ScanBudget& budget);

// read_launcher_playtime over this environment, as [{"id", "source", "minutes",
// "last_played"}] (last_played in Unix seconds or null), in catalogue order per source. Over
// the installed-game scan's roots, within one budget of `limits` as that scan is.
nlohmann::ordered_json read_launcher_playtime(const DriveOverrides& drive_overrides,
                                              const platform::Environment& env,
                                              platform::ScanLimits limits = {});

}  // namespace zephion::scanners
