/*
 * Lists the ids of catalogue games that have at least one of their known folders on disk, in
 * game-table order. Each game's roaming and local app-data folders are tried before its full
 * paths, and the first hit ends that game's probing.
 */
#include <algorithm>

#include "catalogue/game_table.h"
#include "scanners/other/folder_checks.h"

namespace zephion::scanners {
namespace {

bool any_present(platform::FileSystem& fs, const std::optional<std::string>& base,
                 catalogue::Names folders) {
  // A base that is nullopt skips its whole list without a probe. Base and folder are joined as
  // plain text, with no separator added.
  return base && std::any_of(folders.begin(), folders.end(), [&](std::string_view folder) {
           return fs.present(*base + std::string(folder));
         });
}

bool folders_present(platform::FileSystem& fs, const platform::Environment& env,
                     const catalogue::KnownFolders& folders) {
  // The empty string in the last call still counts as a base, so those paths are probed exactly as
  // the table has them.
  return any_present(fs, platform::roaming_app_data(env), folders.roaming_app_data) ||
         any_present(fs, platform::local_app_data(env), folders.local_app_data) ||
         any_present(fs, std::string(), folders.paths);
}

}  // namespace

std::vector<std::string> find_by_known_folders(platform::FileSystem& fs,
                                               const platform::Environment& env) {
  std::vector<std::string> found;
  for (const auto& game : catalogue::games()) {
    if (folders_present(fs, env, game.folders)) found.emplace_back(game.id);
  }
  return found;
}

}  // namespace zephion::scanners
