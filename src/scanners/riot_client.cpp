/*
 * Looks for Valorant and League of Legends in the client's install list, its metadata folders and
 * the usual folders on the scanned drives. The three steps run whatever an earlier one found and
 * feed one GameIdList, so a single piece of evidence is enough to report a game.
 */
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/game_id_list.h"
#include "scanners/launcher_checks.h"

namespace zephion::scanners {
namespace {

// Both templates with the drive in front, e.g. "D:" + "\Riot Games\VALORANT".
bool present_on_drive(platform::FileSystem& fs, std::string_view drive, const char* a,
                      const char* b) {
  return fs.present(std::string(drive) + a) || fs.present(std::string(drive) + b);
}

}  // namespace

std::vector<std::string> find_riot_games(platform::FileSystem& fs) {
  GameIdList found;
  // Searched as text, not parsed: the file's layout has changed between client versions.
  if (auto text = fs.read_text("C:\\ProgramData\\Riot Games\\RiotClientInstalls.json")) {
    // The search words are lower case, so the text must be too before `VALORANT` in a path can
    // match.
    std::string lower = platform::unicode_lower(*text);
    if (lower.find("valorant") != std::string::npos) found.add("valorant");
    if (lower.find("league_of_legends") != std::string::npos) found.add("lol");
  }
  const std::string metadata = "C:\\ProgramData\\Riot Games\\Metadata";
  if (fs.present(platform::join_path(metadata, "valorant.live"))) found.add("valorant");
  if (fs.present(platform::join_path(metadata, "league_of_legends.live"))) found.add("lol");
  // For D: the League probes are `D:\Riot Games\League of Legends`, then `D:\GAMES\Riot
  // Games\League of Legends`.
  for (std::string_view drive : kScanDrives) {
    if (present_on_drive(fs, drive, "\\Riot Games\\VALORANT", "\\GAMES\\Riot Games\\VALORANT")) {
      found.add("valorant");
    }
    if (present_on_drive(fs, drive, "\\Riot Games\\League of Legends",
                         "\\GAMES\\Riot Games\\League of Legends")) {
      found.add("lol");
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
