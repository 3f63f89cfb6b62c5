#pragma once
// The play time Lutris records for its installed games (pga.db, opened read-only).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace zephion::platform {

struct LutrisPlaytime {
  std::string slug;
  std::string name;
  std::int64_t minutes = 0;
  std::optional<std::int64_t> last_played;  // Unix seconds
};

// Lutris' databases under $XDG_DATA_HOME (else ~/.local/share) and in its Flatpak, in that
// order; only paths, whether or not they exist. Empty on Windows.
std::vector<std::string> lutris_database_paths(const Environment& env);

// The installed games with a recorded play time, at most kMaxLauncherEntries of them. A
// database that is missing, locked, not SQLite or of another layout gives none.
std::vector<LutrisPlaytime> lutris_playtimes(const std::string& db_path);

}  // namespace zephion::platform
