#pragma once
// Games Heroic Games Launcher lists as installed (its Epic and GOG lists).

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace zephion::scanners {

// Catalogue ids in one installed list: legendary's installed.json (an object of games) or
// gog_store/installed.json (an "installed" array), each game known by its app name, title,
// install path or executable the way the Epic manifests are read.
std::vector<std::string> heroic_installed_games(std::string_view json_text);

// The ids in Heroic's installed lists, native then Flatpak, Epic before GOG.
std::vector<std::string> find_heroic_games(platform::FileSystem& fs,
                                           const platform::Environment& env);

}  // namespace zephion::scanners
