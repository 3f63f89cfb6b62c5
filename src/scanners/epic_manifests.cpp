/*
 * Detects a few Epic games in two independent ways: by searching the launcher's manifests for
 * known names, and by probing usual Fortnite folders on each scanned drive. Both feed one
 * GameIdList, so a game found twice is reported once, in order of first discovery.
 */
#include <algorithm>

#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/game_id_list.h"
#include "scanners/launcher_checks.h"

namespace zephion::scanners {

// The match is case-sensitive, and a name that is only ".item" is refused because its dot comes
// first.
bool has_item_extension(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return file_name.substr(dot + 1) == "item";
}

std::vector<std::string> find_epic_games(platform::FileSystem& fs) {
  GameIdList found;
  const std::string manifests = "C:\\ProgramData\\Epic\\EpicGamesLauncher\\Data\\Manifests";
  if (auto entries = fs.list(manifests)) {
    size_t tried = 0;
    size_t budget = kMaxEpicManifestBytes;
    for (const auto& name : *entries) {
      if (!has_item_extension(name)) continue;
      // Two limits apply: files tried, which includes unreadable ones, and total bytes read.
      if (tried == kMaxEpicManifests || budget == 0) break;
      ++tried;
      // Capping each read at what is left of the budget keeps the subtraction below from wrapping
      // past zero.
      auto text = fs.read_text(platform::join_path(manifests, name),
                               std::min(budget, platform::kMaxTextFileBytes));
      if (!text) continue;
      budget -= text->size();
      // Lower-casing the whole text once lets the lower-case search strings match any spelling of
      // the names.
      std::string lower = platform::unicode_lower(*text);
      if (lower.find("\"appname\": \"fortnite\"") != std::string::npos ||
          lower.find("\"displayname\": \"fortnite\"") != std::string::npos) {
        found.add("fortnite");
      }
      if (lower.find("rocketleague") != std::string::npos) found.add("rocketleague");
      if (lower.find("grandtheftautov") != std::string::npos) found.add("gtav");
    }
  }
  // Runs even when the manifest folder could not be listed.
  for (std::string_view drive : kScanDrives) {
    if (fs.present(std::string(drive) + "\\Fortnite\\FortniteGame") ||
        fs.present(std::string(drive) + "\\Program Files\\Epic Games\\Fortnite\\FortniteGame")) {
      found.add("fortnite");
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
