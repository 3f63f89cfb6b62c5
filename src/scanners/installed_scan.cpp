/*
 * Runs the installed-game checks launcher by launcher over a set of roots and gathers the ids in
 * one duplicate-free list, whose order is that of discovery. scan_roots builds the roots from
 * drive overrides or Wine prefixes, and scan_installed_games ties them to one budget and runs the
 * scan. Off Windows, the file systems hold a pointer to that budget, so it must outlive them.
 */
#include "scanners/installed_scan.h"

#include <memory>

#if defined(_WIN32)
#include "platform/windows/windows_file_system.h"
#else
#include "platform/drive_file_system.h"
#include "platform/drive_map.h"
#endif
#include "platform/wine_prefixes.h"
#include "scanners/game_id_list.h"
#include "scanners/heroic_library.h"
#include "scanners/launcher_checks.h"
#include "scanners/other/folder_checks.h"
#include "scanners/steam_libraries.h"

namespace zephion {
namespace scanners {

std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        const std::vector<ScanRoot>& roots,
                                        const platform::Environment& env,
                                        const ScanProgress& progress,
                                        platform::ScanBudget* budget) {
  GameIdList result;
  auto step_done = [&] {
    if (progress) progress(result.ids());
  };
  // Past the budget every root reads as empty; skipping them saves walking each one.
  auto spent = [budget] { return budget && budget->spent(); };
  // The budget is tested before each root, so a step under way finishes its current root and the
  // later steps then skip theirs.
  for (size_t i = 0; i < roots.size() && !spent(); ++i) {
    platform::FileSystem& fs = *roots[i].fs;
    std::optional<std::string> registry;
    if (roots[i].registry_folder) registry = registry_steam_folder(fs, *roots[i].registry_folder);
    // The environment goes to the first root alone; passing it for each would look up the native
    // Steam folders once per prefix.
    result.add_all(find_steam_games(fs, steam_root_candidates(registry, i == 0 ? &env : nullptr)));
  }
  step_done();
  for (size_t i = 0; i < roots.size() && !spent(); ++i) {
    result.add_all(find_riot_games(*roots[i].fs));
  }
  step_done();
  // Heroic's lists are one more source of Epic games, after the launcher's own manifests.
  GameIdList epic;
  for (size_t i = 0; i < roots.size() && !spent(); ++i) epic.add_all(find_epic_games(*roots[i].fs));
  // Outside the loop because the lists hang on the environment, not on a root; front() needs at
  // least one root.
  if (!roots.empty()) epic.add_all(find_heroic_games(*roots.front().fs, env));
  result.add_all(epic.ids());
  step_done();
  for (size_t i = 0; i < roots.size() && !spent(); ++i) {
    result.add_all(find_by_known_folders(*roots[i].fs, env));
  }
  step_done();
  for (size_t i = 0; i < roots.size() && !spent(); ++i) {
    // Takes the result itself, not a fresh list, so targets found by the earlier steps are not
    // probed again.
    add_install_hints(targets, *roots[i].fs, result);
  }
  return result.take();
}

std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        platform::FileSystem& fs,
                                        const platform::Environment& env) {
  // The root has no registry folder and there is no budget, so no root is skipped.
  return scan_installed(targets, std::vector<ScanRoot>{{&fs}}, env);
}

#if !defined(_WIN32)
ScanRoots scan_roots(const DriveOverrides& drive_overrides, const platform::Environment& env,
                     platform::ScanBudget& budget) {
  ScanRoots out;
  auto add_root = [&](platform::DriveMap map, std::optional<std::string> registry) {
    // Each file system sits on the heap, so the raw pointer stored in its root stays valid when
    // the vector grows or the ScanRoots is moved out.
    out.systems.push_back(std::make_unique<platform::DriveFileSystem>(std::move(map), &budget));
    out.roots.push_back({out.systems.back().get(), std::move(registry)});
  };
  if (!drive_overrides.empty()) {
    // Drives given by the settings win: one map, the rest of its letters from the one prefix.
    auto map = platform::DriveMap::from_settings(drive_overrides, env);
    std::optional<std::string> registry;
    // With C: overridden, the prefix's registry would describe a C: drive other than the one
    // scanned, so it is not consulted. The prefix is read here because the map is moved away
    // below.
    if (drive_overrides.count('C') == 0 && map.wine_prefix()) {
      registry = map.wine_prefix()->string();
    }
    add_root(std::move(map), std::move(registry));
  } else {
    for (const auto& prefix : platform::discover_wine_prefixes(env, budget)) {
      // A Proton prefix belongs to the native Steam; its registry names Proton's stub.
      std::optional<std::string> registry;
      if (prefix.source != "steam") registry = prefix.path.string();
      // One root per prefix: every prefix has its own C:, which a single map could not hold side
      // by side.
      add_root(platform::DriveMap({}, prefix.path), std::move(registry));
    }
    // At least one root must exist, since the native Steam folders and Heroic's lists are read
    // through the first.
    if (out.roots.empty()) add_root(platform::DriveMap({}, std::nullopt), std::nullopt);
  }
  return out;
}
#endif

std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const DriveOverrides& drive_overrides,
                                              const platform::Environment& env,
                                              platform::ScanLimits limits,
                                              const ScanProgress& progress) {
#if defined(_WIN32)
  // On Windows the drives are the system's own; there is no Wine prefix to map.
  (void)drive_overrides;
  (void)limits;
  platform::WindowsFileSystem fs;
  return scan_installed(targets, std::vector<ScanRoot>{{&fs}}, env, progress);
#else
  // Declared before the roots so that it is destroyed after the file systems that point to it.
  // Prefix discovery has already drawn on it when the scan begins.
  platform::ScanBudget budget(limits);
  ScanRoots roots = scan_roots(drive_overrides, env, budget);
  return scan_installed(targets, roots.roots, env, progress, &budget);
#endif
}

nlohmann::ordered_json list_game_prefixes(const platform::Environment& env,
                                          platform::ScanLimits limits) {
  // Starts as an array so that finding no prefix gives [] and not null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  platform::ScanBudget budget(limits);
  for (const auto& prefix : platform::discover_wine_prefixes(env, budget)) {
    nlohmann::ordered_json item;
    item["path"] = prefix.path.string();
    item["source"] = prefix.source;
    item["from"] = prefix.origin;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace scanners
}  // namespace zephion
