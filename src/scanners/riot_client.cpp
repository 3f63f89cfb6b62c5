/*
 * Looks for Riot games in three passes: product names in the client's install list, ".live"
 * entries in its metadata folder, then the games' folders on each scanned drive. The passes share
 * one GameIdList, and each runs whatever the earlier ones found, so the same id can be added more
 * than once.
 */
#include <algorithm>

#include "catalogue/game_table.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/game_id_list.h"
#include "scanners/launcher_checks.h"

namespace zephion::scanners {
namespace {

// Must be tested before the text search: find() with an empty product returns 0, which would count
// as a match in any file.
bool riot_game(const catalogue::Game& game) { return !game.riot.product.empty(); }

// One of the game's folders with the drive in front, e.g. "D:" + "\Riot Games\VALORANT".
bool present_on_drive(platform::FileSystem& fs, std::string_view drive,
                      const catalogue::Game& game) {
  const auto& folders = game.riot.drive_folders;
  return std::any_of(folders.begin(), folders.end(), [&](std::string_view folder) {
    return fs.present(std::string(drive) + std::string(folder));
  });
}

}  // namespace

std::vector<std::string> find_riot_games(platform::FileSystem& fs) {
  GameIdList found;
  const auto games = catalogue::games();
  // Searched as text, not parsed: the file's layout has changed between client versions.
  if (auto text = fs.read_text("C:\\ProgramData\\Riot Games\\RiotClientInstalls.json")) {
    // Only the file's text is lowered, so a product matches only if the table has it in lower
    // case.
    std::string lower = platform::unicode_lower(*text);
    for (const auto& game : games) {
      if (riot_game(game) && lower.find(game.riot.product) != std::string::npos) {
        found.add(std::string(game.id));
      }
    }
  }
  const std::string metadata = "C:\\ProgramData\\Riot Games\\Metadata";
  for (const auto& game : games) {
    if (riot_game(game) &&
        fs.present(platform::join_path(metadata, std::string(game.riot.product) + ".live"))) {
      found.add(std::string(game.id));
    }
  }
  // Drives are the outer loop, so games on an earlier drive are added before those on a later one.
  for (std::string_view drive : kScanDrives) {
    for (const auto& game : games) {
      if (riot_game(game) && present_on_drive(fs, drive, game)) found.add(std::string(game.id));
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
