// The launcher files the scanner reads, each filled with the fuzz input in turn: the first
// byte picks the file, the rest is its content. Whatever they hold, the scan ends with a list
// of known game ids.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/game_table.h"
#include "memory_file_system.h"
#include "platform/environment.h"
#include "scanners/launcher_checks.h"
#include "scanners/steam_libraries.h"

namespace {

constexpr std::array<const char*, 4> kLauncherFiles = {
    "C:\\Program Files (x86)\\Steam\\steamapps\\libraryfolders.vdf",
    "C:\\ProgramData\\Riot Games\\RiotClientInstalls.json",
    "C:\\ProgramData\\Epic\\EpicGamesLauncher\\Data\\Manifests\\game.item",
    "C:\\Program Files (x86)\\Steam\\steamapps\\appmanifest_730.acf",
};

void check_ids(const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    bool known = false;
    for (const auto& game : zephion::catalogue::games()) known = known || id == game.id;
    if (!known) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zephion::fuzzing::MemoryFileSystem fs;
  std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  fs.add_file(kLauncherFiles[data[0] % kLauncherFiles.size()], content);
  // A library the vdf may name, so that its manifests are looked at too.
  fs.add_file("D:\\SteamLibrary\\steamapps\\appmanifest_1172470.acf", content);
  zephion::platform::FixedEnvironment env{};
  check_ids(zephion::scanners::find_steam_games(fs, env));
  check_ids(zephion::scanners::find_riot_games(fs));
  check_ids(zephion::scanners::find_epic_games(fs));
  return 0;
}
