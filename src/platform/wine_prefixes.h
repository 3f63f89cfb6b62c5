#pragma once
// The Wine prefixes of this machine's Linux game launchers (Lutris, Bottles, Heroic, Steam's
// Proton), plus $WINEPREFIX and ~/.wine.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/scan_budget.h"

namespace zephion::platform {

struct WinePrefix {
  std::filesystem::path path;  // links resolved
  std::string source;          // "WINEPREFIX", "wine", "lutris", "bottles", "heroic", "steam"
  std::string origin;          // the file or folder that named or holds it
};

// Bounds against hostile launcher data: prefixes reported, and entries taken from any one
// folder listing or database.
inline constexpr std::size_t kMaxWinePrefixes = 1000;
inline constexpr std::size_t kMaxLauncherEntries = 4096;

// Each prefix once (by its resolved path), in the order: $WINEPREFIX, ~/.wine, Lutris,
// Bottles, Heroic, Steam. A prefix counts when it is a folder holding drive_c; missing,
// unreadable and looping ones are skipped. Never fails; empty outside Linux. Every read,
// listing and database step is charged to `budget`; once it is spent the prefixes found so
// far are the answer.
std::vector<WinePrefix> discover_wine_prefixes(const Environment& env, ScanBudget& budget);
std::vector<WinePrefix> discover_wine_prefixes(const Environment& env);  // a budget of its own

// The folders of the wine games in a Lutris database (pga.db), at most kMaxLauncherEntries,
// read-only and immutable, every thousand query steps charged to `budget`.
std::vector<std::string> lutris_database_folders(const std::string& path, ScanBudget& budget);

// Heroic's config folders (native, Flatpak).
std::vector<std::string> heroic_config_folders(const Environment& env);

// Steam's own folders under $HOME (native and Flatpak), in the order they are looked at.
std::vector<std::string> native_steam_roots(const Environment& env);

}  // namespace zephion::platform
