#pragma once
// Games found through Steam's library folders.

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace zephion::scanners {

// The library folders named by the "path" lines of a libraryfolders.vdf text, in order.
std::vector<std::string> library_folder_lines(std::string_view vdf_text);

// The folders Steam may keep its libraries in: the six Windows candidates, then (outside
// Windows) the native Steam roots under $HOME.
std::vector<std::string> steam_root_candidates(const platform::Environment& env);

// Library folders: present candidates and the present folders their library files list.
std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const platform::Environment& env);

// Ids of the Steam games found in those libraries, in game-table order per library.
std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const platform::Environment& env);

}  // namespace zephion::scanners
