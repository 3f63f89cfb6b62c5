#pragma once
// Games found through Steam's library folders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/steam_files.h"

namespace zephion::scanners {

using platform::library_folder_lines;

// The catalogue's Steam games, each as its id and its Steam app id, in game-table order.
struct SteamAppId {
  std::string id;
  std::string app_id;
};
std::vector<SteamAppId> steam_app_ids();

// The folders Steam may keep its libraries in: the six Windows candidates, then (outside
// Windows) the native Steam roots under $HOME.
std::vector<std::string> steam_root_candidates(const platform::Environment& env);

// The six Windows candidates, then `registry_folder` unless it is one of them (letter case
// aside), then, when `native_env` is given, the native Steam roots under its $HOME.
std::vector<std::string> steam_root_candidates(const std::optional<std::string>& registry_folder,
                                               const platform::Environment* native_env);

// The Steam folder a Wine prefix's registry files name (the client's SteamPath in user.reg,
// else its InstallPath in system.reg), as the Windows path written there.
std::optional<std::string> registry_steam_folder(platform::FileSystem& fs,
                                                 const std::string& prefix_folder);

// Library folders: present candidates and the present folders their library files list.
std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const std::vector<std::string>& candidates);
std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const platform::Environment& env);

// Ids of the Steam games found in those libraries, in game-table order per library. A game
// whose manifest says it is not fully installed (downloading, waiting for its first update)
// is not found in that library.
std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const std::vector<std::string>& candidates);
std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const platform::Environment& env);

}  // namespace zephion::scanners
