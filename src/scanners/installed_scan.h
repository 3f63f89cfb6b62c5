#pragma once
// The installed-game scan over file systems and an environment.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include "platform/drive_file_system.h"
#endif
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/scan_budget.h"
#include "scanners/game_install_target.h"

namespace zephion::scanners {

// One Wine prefix's drives. `registry_folder` is the prefix's own folder when its registry
// files may name a Steam folder.
struct ScanRoot {
  platform::FileSystem* fs;
  std::optional<std::string> registry_folder = std::nullopt;
};

// Steam, Riot Games client, Epic Games launcher (and Heroic's lists), Minecraft / World of
// Warcraft, install hints: each step over every root in turn, each id once, in order of
// discovery. The native Steam folders and Heroic's lists are read once, through the first
// root. Never fails. `progress`, when given, hears the ids found so far after each step; once
// `budget` (the one the roots' file systems charge) is spent, the roots left are skipped.
using ScanProgress = std::function<void(const std::vector<std::string>&)>;
std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        const std::vector<ScanRoot>& roots,
                                        const platform::Environment& env,
                                        const ScanProgress& progress = {},
                                        platform::ScanBudget* budget = nullptr);

// The same over one root without a registry.
std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        platform::FileSystem& fs, const platform::Environment& env);

// Explicit folders for drive letters (upper case), from the settings.
using DriveOverrides = std::map<char, std::filesystem::path>;

#if !defined(_WIN32)
// The roots of a scan over this environment: the drive overrides as one root when given,
// else every Wine prefix discovered within `budget`, else the drives of no prefix. Their file
// systems charge `budget`, and live as long as this.
struct ScanRoots {
  std::vector<std::unique_ptr<platform::DriveFileSystem>> systems;
  std::vector<ScanRoot> roots;
};
ScanRoots scan_roots(const DriveOverrides& drive_overrides, const platform::Environment& env,
                     platform::ScanBudget& budget);
#endif

// The scan over this environment: the drive overrides as one root when given, else every
// discovered Wine prefix. One budget of `limits` covers the whole scan, prefix discovery
// included; when it runs out the ids found so far are the answer.
std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const DriveOverrides& drive_overrides,
                                              const platform::Environment& env,
                                              platform::ScanLimits limits = {},
                                              const ScanProgress& progress = {});

// list_game_prefixes over this environment, within one budget of `limits`.
nlohmann::ordered_json list_game_prefixes(const platform::Environment& env,
                                          platform::ScanLimits limits = {});

}  // namespace zephion::scanners
