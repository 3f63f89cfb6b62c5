#pragma once
// The checks that need no launcher data: the game table's known folders (Minecraft, World of
// Warcraft), and the install folders the page passes as hints.

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "scanners/game_id_list.h"
#include "scanners/game_install_target.h"

namespace zephion::scanners {

// In catalogue order, each game one of whose known folders is present.
std::vector<std::string> find_by_known_folders(platform::FileSystem& fs,
                                               const platform::Environment& env);

// Appends the id of each target not yet in `result` whose hint folder is present, as given
// or on another drive.
void add_install_hints(const std::vector<GameInstallTarget>& targets, platform::FileSystem& fs,
                       GameIdList& result);

}  // namespace zephion::scanners
