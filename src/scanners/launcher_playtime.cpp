/*
 * Collects play time from Steam's user files and Lutris' databases as catalogue ids. Entries pass
 * through Merged, which folds repeats of a source and id into one, then through
 * in_catalogue_order, which sorts them. launcher_playtime repeats both steps over the combined
 * results, because several roots may report the same game, and read_launcher_playtime turns the
 * outcome into JSON.
 */
#include "scanners/launcher_playtime.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#if defined(_WIN32)
#include "platform/windows/windows_file_system.h"
#endif
#include "catalogue/game_table.h"
#include "platform/lutris_database.h"
#include "platform/steam_user_files.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/steam_libraries.h"

namespace zephion::scanners {
namespace {

using platform::join_path;

// The table's game a Lutris entry is: by its slug, else by its title (letter case aside).
const catalogue::Game* lutris_catalogue_game(const platform::LutrisPlaytime& game) {
  // Slug and title are tried entry by entry, so an earlier entry that fits by title wins over a
  // later one that fits by slug.
  for (const auto& entry : catalogue::games()) {
    const auto& slugs = entry.lutris.slugs;
    if (std::find(slugs.begin(), slugs.end(), game.slug) != slugs.end()) return &entry;
    // Without the emptiness test, a Lutris game with no name would match the first entry that has
    // no title.
    if (!entry.lutris.title.empty() &&
        platform::equal_ignoring_ascii_case(game.name, entry.lutris.title))
      return &entry;
  }
  return nullptr;
}

std::vector<LauncherPlaytime> in_catalogue_order(std::vector<LauncherPlaytime> entries) {
  const auto games = catalogue::games();
  // An id missing from the catalogue gets the end position and sorts last.
  auto rank = [&](const std::string& id) {
    return std::find_if(games.begin(), games.end(),
                        [&](const catalogue::Game& g) { return id == g.id; });
  };
  // Stable, so entries of one game under two sources keep the order they came in.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return rank(a.id) < rank(b.id); });
  return entries;
}

// Keeps one entry per id and source: the one with more minutes, and the latest last play.
class Merged {
 public:
  void add(LauncherPlaytime entry) {
    auto key = std::make_pair(entry.source, entry.id);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      // The key is copied here before it is moved into the map; order_ remembers first arrival,
      // which the sorted map would lose.
      order_.push_back(key);
      entries_.emplace(std::move(key), std::move(entry));
      return;
    }
    LauncherPlaytime& kept = it->second;
    // The two figures are merged independently: 90 minutes last played at 1000 and 60 minutes last
    // played at 2000 become 90 minutes and 2000. A known time replaces an absent one.
    if (entry.last_played && (!kept.last_played || *entry.last_played > *kept.last_played)) {
      kept.last_played = entry.last_played;
    }
    // The larger figure is kept, not the sum: 90 and 60 give 90.
    kept.minutes = std::max(kept.minutes, entry.minutes);
  }
  void add_all(std::vector<LauncherPlaytime> entries) {
    for (auto& entry : entries) add(std::move(entry));
  }
  std::vector<LauncherPlaytime> take() {
    std::vector<LauncherPlaytime> out;
    // Moves the entries out but leaves their keys behind, so this is the last call on the object.
    for (const auto& key : order_) out.push_back(std::move(entries_.at(key)));
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>> order_;
  std::map<std::pair<std::string, std::string>, LauncherPlaytime> entries_;
};

}  // namespace

std::vector<LauncherPlaytime> steam_playtime(platform::FileSystem& fs,
                                             const std::vector<std::string>& candidates) {
  std::vector<std::string> installed = find_steam_games(fs, candidates);
  // With no catalogue game installed there is nothing to ask for, and the user files are left
  // unread.
  if (installed.empty()) return {};
  std::map<std::string, std::string> id_of_app;
  std::set<std::string> wanted;
  for (const auto& game : steam_app_ids()) {
    // Narrows the query to installed games, so figures for games no longer installed are not
    // reported.
    if (std::find(installed.begin(), installed.end(), game.id) == installed.end()) continue;
    // Filled together with wanted, so both hold the same app ids. Two app ids of one game would
    // map to the same id and be merged as repeats.
    id_of_app[game.app_id] = game.id;
    wanted.insert(game.app_id);
  }
  Merged merged;
  for (const auto& root : candidates) {
    auto logins = fs.read_text(join_path(join_path(root, "config"), "loginusers.vdf"));
    if (!logins) continue;
    auto user = platform::most_recent_steam_user(*logins);
    // A missing user and a user without a folder name both end as nullopt, and this Steam folder
    // is passed over.
    auto folder = user ? platform::steam_account_folder(*user) : std::nullopt;
    if (!folder) continue;
    std::string config = join_path(join_path(join_path(root, "userdata"), *folder), "config");
    // Read with a limit of its own in place of read_text's default.
    auto text =
        fs.read_text(join_path(config, "localconfig.vdf"), platform::kMaxSteamLocalConfigBytes);
    if (!text) continue;
    for (const auto& [app, played] : platform::steam_app_playtimes(*text, wanted)) {
      // Zero minutes with a last-played time is still an entry; with neither figure there is
      // nothing to report.
      if (played.minutes <= 0 && !played.last_played) continue;
      // at() throws for an app id outside wanted, so this counts on the parser returning the
      // requested ids alone.
      merged.add({id_of_app.at(app), "steam", played.minutes, played.last_played});
    }
  }
  return in_catalogue_order(merged.take());
}

std::vector<LauncherPlaytime> lutris_playtime(const std::vector<std::string>& db_paths,
                                              platform::ScanBudget& budget) {
  Merged merged;
  for (const auto& path : db_paths) {
    for (const auto& game : platform::lutris_playtimes(path, budget)) {
      // Lutris games that are not in the catalogue are dropped here.
      if (const auto* entry = lutris_catalogue_game(game)) {
        merged.add({std::string(entry->id), "lutris", game.minutes, game.last_played});
      }
    }
  }
  return in_catalogue_order(merged.take());
}

std::vector<LauncherPlaytime> lutris_playtime(const std::vector<std::string>& db_paths) {
  platform::ScanBudget budget;
  return lutris_playtime(db_paths, budget);
}

std::vector<LauncherPlaytime> launcher_playtime(const std::vector<ScanRoot>& roots,
                                                const platform::Environment& env,
                                                platform::ScanBudget& budget) {
  Merged merged;
  for (size_t i = 0; i < roots.size(); ++i) {
    platform::FileSystem& fs = *roots[i].fs;
    std::optional<std::string> registry;
    if (roots[i].registry_folder) registry = registry_steam_folder(fs, *roots[i].registry_folder);
    // As in the installed-game scan, the environment's Steam folders are added for the first root
    // alone.
    merged.add_all(steam_playtime(fs, steam_root_candidates(registry, i == 0 ? &env : nullptr)));
  }
  merged.add_all(lutris_playtime(platform::lutris_database_paths(env), budget));
  // Steam's figures first, then Lutris'; each in catalogue order whatever the roots' order.
  std::vector<LauncherPlaytime> out = in_catalogue_order(merged.take());
  // Must follow the sort and be stable: A lutris, A steam, B steam becomes A steam, B steam, A
  // lutris.
  std::stable_partition(out.begin(), out.end(), [](const auto& e) { return e.source == "steam"; });
  return out;
}

nlohmann::ordered_json read_launcher_playtime(const DriveOverrides& drive_overrides,
                                              const platform::Environment& env,
                                              platform::ScanLimits limits) {
  platform::ScanBudget budget(limits);
  std::vector<LauncherPlaytime> found;
#if defined(_WIN32)
  (void)drive_overrides;
  platform::WindowsFileSystem fs;
  found = launcher_playtime(std::vector<ScanRoot>{{&fs}}, env, budget);
#else
  // The budget above is declared first because the roots' file systems point to it, and the roots
  // must stay alive through the call below.
  ScanRoots roots = scan_roots(drive_overrides, env, budget);
  found = launcher_playtime(roots.roots, env, budget);
#endif
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& entry : found) {
    nlohmann::ordered_json item;
    item["id"] = entry.id;
    item["source"] = entry.source;
    item["minutes"] = entry.minutes;
    // The explicit json gives both branches a common type; a plain integer and nullptr have none.
    item["last_played"] = entry.last_played ? nlohmann::json(*entry.last_played) : nullptr;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace zephion::scanners
