#pragma once
// The checks that need no launcher data: Minecraft and World of Warcraft folders, and the
// install folders the page passes as hints.

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "scanners/game_id_list.h"
#include "scanners/game_install_target.h"

namespace zephion::scanners {

// `minecraft` and `wow` when their folders are present.
std::vector<std::string> find_minecraft_and_wow(platform::FileSystem& fs,
                                                const platform::Environment& env);

// Appends the id of each target not yet in `result` whose hint folder is present, as given
// or on another drive.
void add_install_hints(const std::vector<GameInstallTarget>& targets, platform::FileSystem& fs,
                       GameIdList& result);

}  // namespace zephion::scanners
