#pragma once
// Games found through the Riot Games client's and the Epic Games launcher's data.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace zephion::scanners {

// The drive list that several checks walk, in order.
inline constexpr std::string_view kScanDrives[] = {"C:", "D:", "E:", "F:"};

// The game table's Riot games from the install list, the metadata folders and the usual
// folders, in catalogue order within each.
std::vector<std::string> find_riot_games(platform::FileSystem& fs);

// The Epic manifest step reads at most this many manifests and this many bytes in all; a
// manifest past either bound is not read. A launcher keeps one small manifest per game.
inline constexpr std::size_t kMaxEpicManifests = 1000;
inline constexpr std::size_t kMaxEpicManifestBytes = 8 * 1024 * 1024;

// The game table's Epic games from the launcher's manifests, then from their folders.
std::vector<std::string> find_epic_games(platform::FileSystem& fs);

// True when a file name's extension (text after its last dot, not a leading dot) is "item".
bool has_item_extension(std::string_view file_name);

}  // namespace zephion::scanners
