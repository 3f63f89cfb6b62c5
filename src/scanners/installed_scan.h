#pragma once
// The installed-game scan over a file system and an environment.

#include <string>
#include <vector>

#include "host/command_api.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace zephion::scanners {

// Steam, Riot Games client, Epic Games launcher, Minecraft / World of Warcraft, install
// hints: each id once, in order of discovery. Never fails.
std::vector<std::string> scan_installed(const std::vector<GameInstallTarget>& targets,
                                        platform::FileSystem& fs, const platform::Environment& env);

}  // namespace zephion::scanners
