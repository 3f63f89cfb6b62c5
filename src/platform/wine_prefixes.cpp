/*
 * Finds the Wine prefixes that launchers on this machine have set up; on Windows each function
 * simply returns an empty list. Elsewhere the environment is first turned into a Home, from which
 * the folders of each launcher are built. One Collector then passes through the add_ functions,
 * which read launcher files, folder listings and databases and hand it candidate paths. It alone
 * decides what counts as a prefix, drops duplicates and holds the result, while a single
 * ScanBudget is shared by the whole scan.
 */
#include "platform/wine_prefixes.h"

#include "platform/lutris_database.h"

#if defined(_WIN32)

namespace zephion::platform {

// Wine prefixes and the Linux launchers' folders exist only outside Windows.
std::vector<WinePrefix> discover_wine_prefixes(const Environment&, ScanBudget&) { return {}; }
std::vector<WinePrefix> discover_wine_prefixes(const Environment&) { return {}; }
std::vector<std::string> lutris_database_folders(const std::string&, ScanBudget&) { return {}; }
std::vector<std::string> lutris_database_paths(const Environment&) { return {}; }
std::vector<std::string> heroic_config_folders(const Environment&) { return {}; }
std::vector<std::string> native_steam_roots(const Environment&) { return {}; }

}  // namespace zephion::platform

#else

#include <limits.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>

#include "platform/drive_file_system.h"
#include "platform/launcher_configs.h"
#include "platform/steam_files.h"

namespace zephion::platform {
namespace {

// The paths that follow are built by appending text starting with "/" to these fields, which is
// why trailing slashes are removed.
struct Home {
  std::string home;    // no trailing slash
  std::string config;  // $XDG_CONFIG_HOME, else ~/.config
  std::string data;    // $XDG_DATA_HOME, else ~/.local/share
};

// "/home/ann//" becomes "/home/ann", while a lone "/" is kept so the root does not turn into an
// empty path.
std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Gives nullopt when HOME is unset, empty or relative, even if the XDG variables are usable;
// callers then return an empty list or fall back to $WINEPREFIX.
std::optional<Home> home_of(const Environment& env) {
  auto home = env.get("HOME");
  if (!home || home->empty() || (*home)[0] != '/') return std::nullopt;
  Home h;
  h.home = without_trailing_slash(*home);
  auto xdg = [&](const char* name, const char* fallback) {
    auto value = env.get(name);
    // Relative XDG values are invalid and ignored, as the XDG rules say.
    if (value && !value->empty() && (*value)[0] == '/') return without_trailing_slash(*value);
    return h.home + fallback;
  };
  h.config = xdg("XDG_CONFIG_HOME", "/.config");
  h.data = xdg("XDG_DATA_HOME", "/.local/share");
  return h;
}

std::vector<std::string> lutris_database_paths_of(const Home& h) {
  return {h.data + "/lutris/pga.db", h.home + "/.var/app/net.lutris.Lutris/data/lutris/pga.db"};
}

std::vector<std::string> heroic_config_folders_of(const Home& h) {
  return {h.config + "/heroic", h.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"};
}

// stat follows links, so a link to a folder counts as a folder.
bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works only for paths that exist, since realpath has to resolve each component; a missing path
// gives nullopt.
std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return std::nullopt;  // loops end here too
  return std::string(buffer);
}

// Gathers prefixes for one scan. It keeps references to the Home and the budget, so both must
// outlive it. The first caller to add a prefix fixes its source and origin, which makes the order
// of the add calls part of the result.
class Collector {
 public:
  Collector(const Home& home, ScanBudget& budget)
      : home_(home), budget_(budget), files_(DriveMap({}, std::nullopt), &budget) {}

  // Adds `path` when it is a prefix not yet seen. "~/" stands for the home folder.
  void add(std::string path, const char* source, const std::string& origin) {
    if (out_.size() >= kMaxWinePrefixes || path.empty()) return;
    // With home "/home/ann", "~/Games" becomes "/home/ann/Games". A form such as "~bob/Games" is
    // not expanded and falls to the absolute path check below.
    if (path == "~" || path.rfind("~/", 0) == 0) path = home_.home + path.substr(1);
    // The two entries pay for the two lookups that follow, realpath and the stat of drive_c. A
    // relative path is refused before anything is charged.
    if (path[0] != '/' || !budget_.take_entries(2)) return;
    auto real = real_path(path);
    // The insert comes last so that only real prefixes enter seen_. Since the resolved path is the
    // key, two links to one folder give one entry.
    if (!real || !is_folder(*real + "/drive_c") || !seen_.insert(*real).second) return;
    out_.push_back({*real, source, origin});
  }

  // Every child folder of `folder` that is a prefix.
  void add_children(const std::string& folder, const char* source) {
    // Children need no check here: add drops those without a drive_c folder.
    for (const auto& name : listing(folder)) add(folder + "/" + name, source, folder);
  }

  // Entry names of a folder, at most kMaxLauncherEntries, in name order.
  std::vector<std::string> listing(const std::string& folder) {
    auto names = files_.list(folder);
    if (!names) return {};
    if (names->size() > kMaxLauncherEntries) names->resize(kMaxLauncherEntries);
    // The move is needed because *names is an element of the optional, which a plain return would
    // copy.
    return std::move(*names);
  }

  // A launcher file, read like the other launcher files (regular, bounded, non-blocking).
  std::optional<std::string> read(const std::string& path) { return files_.read_text(path); }

  const Home& home() const { return home_; }
  ScanBudget& budget() { return budget_; }
  // Empties the collector, so it must be the last call on it.
  std::vector<WinePrefix> take() { return std::move(out_); }

 private:
  const Home& home_;
  ScanBudget& budget_;
  DriveFileSystem files_;
  std::set<std::string> seen_;
  std::vector<WinePrefix> out_;
};

// The strict comparison means a file called just ".yml" does not match: something must stand
// before the suffix.
bool has_suffix(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Lutris keeps a wine game's folder in its database; for most it is the game's prefix.
void add_lutris_database(Collector& c, const std::string& path) {
  for (auto& folder : lutris_database_folders(path, c.budget())) {
    c.add(std::move(folder), "lutris", path);
  }
}

void add_lutris(Collector& c) {
  const Home& h = c.home();
  const std::string flatpak = h.home + "/.var/app/net.lutris.Lutris";
  for (const std::string& games :
       {h.config + "/lutris/games", h.data + "/lutris/games", flatpak + "/config/lutris/games",
        flatpak + "/data/lutris/games"}) {
    for (const auto& name : c.listing(games)) {
      if (!has_suffix(name, ".yml") && !has_suffix(name, ".yaml")) continue;
      std::string file = games + "/" + name;
      auto text = c.read(file);
      if (!text) continue;
      if (auto prefix = lutris_game_prefix(*text)) c.add(*prefix, "lutris", file);
    }
  }
  // Databases come after the game files, so a prefix named by both keeps the game file as its
  // origin.
  for (const auto& database : lutris_database_paths_of(h)) add_lutris_database(c, database);
}

void add_bottles(Collector& c) {
  const Home& h = c.home();
  for (const std::string& data :
       {h.data + "/bottles", h.home + "/.var/app/com.usebottles.bottles/data/bottles"}) {
    c.add_children(data + "/bottles", "bottles");
    // Bottles made after the player chose another folder for them live there.
    if (auto text = c.read(data + "/data.yml")) {
      // The custom folder is searched in addition to the default one. It is used only when
      // absolute or starting from "~", because a relative path would depend on the current
      // directory.
      if (auto custom = bottles_custom_folder(*text)) {
        std::string folder = *custom;
        if (folder == "~" || folder.rfind("~/", 0) == 0) folder = h.home + folder.substr(1);
        if (folder[0] == '/') c.add_children(folder, "bottles");
      }
    }
  }
}

void add_heroic(Collector& c) {
  const Home& h = c.home();
  for (const std::string& root : heroic_config_folders_of(h)) {
    const std::string games = root + "/GamesConfig";
    for (const auto& name : c.listing(games)) {
      if (!has_suffix(name, ".json")) continue;
      std::string file = games + "/" + name;
      auto text = c.read(file);
      if (!text) continue;
      for (auto& prefix : heroic_game_prefixes(*text)) c.add(std::move(prefix), "heroic", file);
    }
    const std::string config = root + "/config.json";
    if (auto text = c.read(config)) {
      HeroicDefaults defaults = heroic_defaults(*text);
      // The default prefix is itself a candidate, whereas prefix_folder below is a parent whose
      // children are tried one by one.
      if (defaults.wine_prefix) c.add(*defaults.wine_prefix, "heroic", config);
      if (defaults.prefix_folder) {
        std::string folder = *defaults.prefix_folder;
        if (folder == "~" || folder.rfind("~/", 0) == 0) folder = h.home + folder.substr(1);
        if (!folder.empty() && folder[0] == '/') c.add_children(folder, "heroic");
      }
    }
  }
}

// Proton keeps one prefix per app: <library>/steamapps/compatdata/<app id>/pfx.
void add_steam(Collector& c, const Environment& env) {
  // Libraries are gathered first and listed afterwards. Roots and library files can name the same
  // folder through different links, so resolved paths are compared and each library is scanned
  // once.
  std::set<std::string> libraries_seen;
  std::vector<std::string> libraries;
  auto add_library = [&](const std::string& folder) {
    if (folder.empty() || folder[0] != '/' || libraries.size() >= kMaxLauncherEntries ||
        !c.budget().take_entries(1)) {
      return;
    }
    auto real = real_path(folder);
    if (real && libraries_seen.insert(*real).second) libraries.push_back(*real);
  };
  for (const auto& root : native_steam_roots(env)) {
    add_library(root);
    // The library file is looked for under each root, even when add_library skipped that root as a
    // duplicate.
    if (auto text = c.read(root + "/steamapps/libraryfolders.vdf")) {
      for (const auto& folder : library_folder_lines(*text)) add_library(folder);
    }
  }
  for (const auto& library : libraries) {
    const std::string compat = library + "/steamapps/compatdata";
    for (const auto& app : c.listing(compat)) c.add(compat + "/" + app + "/pfx", "steam", compat);
  }
}

}  // namespace

std::vector<std::string> lutris_database_folders(const std::string& path, ScanBudget& budget) {
  std::vector<std::string> out;
  const char* sql =
      "SELECT directory FROM games WHERE runner = 'wine' AND directory IS NOT NULL LIMIT ?";
  for_each_lutris_row(path, budget, sql, [&](sqlite3_stmt* stmt) {
    // The text is fetched before its length because sqlite3_column_bytes then counts the bytes of
    // that UTF-8 form. The pointer does not outlast the row, so the string is copied out; empty
    // and overlong values are skipped.
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    int bytes = sqlite3_column_bytes(stmt, 0);
    if (text == nullptr || bytes <= 0 || bytes > PATH_MAX) return;
    out.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
  });
  return out;
}

std::vector<std::string> lutris_database_paths(const Environment& env) {
  auto h = home_of(env);
  if (!h) return {};
  return lutris_database_paths_of(*h);
}

std::vector<std::string> heroic_config_folders(const Environment& env) {
  auto h = home_of(env);
  if (!h) return {};
  return heroic_config_folders_of(*h);
}

std::vector<std::string> native_steam_roots(const Environment& env) {
  auto h = home_of(env);
  if (!h) return {};
  std::vector<std::string> roots{h->home + "/.steam/steam", h->home + "/.local/share/Steam"};
  // With XDG_DATA_HOME at "/mnt/data" this adds "/mnt/data/Steam". With the default data folder it
  // would only repeat the second root.
  if (h->data != h->home + "/.local/share") roots.push_back(h->data + "/Steam");
  roots.push_back(h->home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  roots.push_back(h->home + "/.var/app/com.valvesoftware.Steam/data/Steam");
  return roots;
}

std::vector<WinePrefix> discover_wine_prefixes(const Environment& env) {
  ScanBudget budget;
  return discover_wine_prefixes(env, budget);
}

std::vector<WinePrefix> discover_wine_prefixes(const Environment& env, ScanBudget& budget) {
  auto home = home_of(env);
  if (!home) {
    // No home: only $WINEPREFIX can name a prefix.
    Home none{"/nonexistent", "/nonexistent", "/nonexistent"};
    Collector c(none, budget);
    if (auto wine = env.get("WINEPREFIX"); wine && !wine->empty() && (*wine)[0] == '/') {
      c.add(*wine, "WINEPREFIX", "$WINEPREFIX");
    }
    return c.take();
  }
  Collector c(*home, budget);
  // No absolute path test here, unlike above: add can expand "~/" with a real home and refuses
  // other relative values.
  if (auto wine = env.get("WINEPREFIX"); wine && !wine->empty()) {
    c.add(*wine, "WINEPREFIX", "$WINEPREFIX");
  }
  // From here the order of calls decides who is credited: if $WINEPREFIX already named ~/.wine,
  // its source stays "WINEPREFIX".
  c.add(home->home + "/.wine", "wine", home->home + "/.wine");
  add_lutris(c);
  add_bottles(c);
  add_heroic(c);
  add_steam(c, env);
  return c.take();
}

}  // namespace zephion::platform

#endif
