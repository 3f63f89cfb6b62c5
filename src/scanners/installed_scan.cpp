#include "scanners/installed_scan.h"

#if defined(_WIN32)
#include "platform/windows/windows_file_system.h"
#else
#include "platform/drive_file_system.h"
#include "platform/drive_map.h"
#endif
#include "scanners/game_id_list.h"
#include "scanners/launcher_checks.h"
#include "scanners/other/folder_checks.h"
#include "scanners/steam_libraries.h"

namespace zephion {
namespace scanners {

std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        platform::FileSystem& fs,
                                        const platform::Environment& env) {
  GameIdList result;
  result.add_all(find_steam_games(fs, env));
  result.add_all(find_riot_games(fs));
  result.add_all(find_epic_games(fs));
  result.add_all(find_minecraft_and_wow(fs, env));
  add_install_hints(targets, fs, result);
  return result.take();
}

}  // namespace scanners

std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>& targets,
                                              const HostSettings& settings) {
  platform::ProcessEnvironment env;
#if defined(_WIN32)
  // On Windows the drives are the system's own; there is no Wine prefix to map.
  (void)settings;
  platform::WindowsFileSystem fs;
#else
  platform::DriveFileSystem fs(platform::DriveMap::from_settings(settings.drive_overrides, env));
#endif
  return scanners::scan_installed(targets, fs, env);
}

}  // namespace zephion
