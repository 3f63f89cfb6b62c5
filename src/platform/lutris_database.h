#pragma once
// Lutris' game database (pga.db): every query over it read-only and immutable, within a scan
// budget, and the play time Lutris records for its installed games.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/scan_budget.h"

struct sqlite3_stmt;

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

// Runs `sql`, whose one parameter is its LIMIT (bound to kMaxLauncherEntries), over the
// database at `path` and calls `row` for each row. Read-only and immutable: nothing is ever
// written, no lock is taken on a database Lutris has open, no journal is replayed. Every
// thousand query steps are charged to `budget`, so a hostile schema (a recursive view named
// `games`) ends with it. A database that is missing, not SQLite or of another layout gives
// no rows. Gives none on Windows.
void for_each_lutris_row(const std::string& path, ScanBudget& budget, const char* sql,
                         const std::function<void(sqlite3_stmt*)>& row);

// The installed games with a recorded play time, at most kMaxLauncherEntries of them, through
// for_each_lutris_row.
std::vector<LutrisPlaytime> lutris_playtimes(const std::string& db_path, ScanBudget& budget);

}  // namespace zephion::platform
