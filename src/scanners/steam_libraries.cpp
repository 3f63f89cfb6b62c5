#include "scanners/steam_libraries.h"

#include <array>
#include <unordered_set>

#include "catalogue/game_table.h"
#include "platform/registry_file.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "platform/wine_prefixes.h"
#include "scanners/game_id_list.h"

namespace zephion::scanners {
namespace {

using platform::join_path;
using platform::path_key;

constexpr std::array<const char*, 6> kWindowsCandidates{
    "C:\\Program Files (x86)\\Steam",
    "C:\\Program Files\\Steam",
    "D:\\SteamLibrary",
    "E:\\SteamLibrary",
    "D:\\Steam",
    "E:\\Steam",
};

// The library list, with the keys of its folders so a repeat is found without a scan of
// the list (a library file can name tens of thousands of folders).
struct LibraryList {
  // `folders` keeps the order of discovery and `keys` holds the path_key of the same entries, so
  // the two must grow together.
  std::vector<std::string> folders;
  std::unordered_set<std::string> keys;

  // The cheap text comparison goes first, so a repeated folder costs no probe.
  void append_if_new_and_present(platform::FileSystem& fs, std::string folder) {
    std::string key = path_key(folder);
    // An absent folder leaves no key behind, so naming it again costs another probe.
    if (keys.count(key) != 0 || !fs.present(folder)) return;
    keys.insert(std::move(key));
    folders.push_back(std::move(folder));
  }
};

// kInstalled settles the matter, kIncomplete rules the library out even if the game folder exists,
// and kAbsent leaves the decision to the folder.
enum class ManifestState { kAbsent, kInstalled, kIncomplete };

// A manifest that cannot be read or has no StateFlags still counts as an install, as before
// the flags were looked at.
ManifestState manifest_state(platform::FileSystem& fs, const std::string& path) {
  // Presence is tested apart from reading so that an unreadable manifest is not mistaken for an
  // absent one.
  if (!fs.present(path)) return ManifestState::kAbsent;
  if (auto text = fs.read_text(path)) {
    auto flags = platform::manifest_state_flags(*text);
    // The flags are a bit set, so the one bit is masked out; a game with further bits set beside
    // it still counts as installed.
    if (flags && (*flags & platform::kStateFullyInstalled) == 0) return ManifestState::kIncomplete;
  }
  return ManifestState::kInstalled;
}

}  // namespace

std::vector<SteamAppId> steam_app_ids() {
  std::vector<SteamAppId> out;
  for (const auto& game : catalogue::games()) {
    if (!game.steam.app_id.empty())
      out.push_back({std::string(game.id), std::string(game.steam.app_id)});
  }
  return out;
}

std::vector<std::string> steam_root_candidates(const std::optional<std::string>& registry_folder,
                                               const platform::Environment* native_env) {
  std::vector<std::string> out(kWindowsCandidates.begin(), kWindowsCandidates.end());
  if (registry_folder) {
    // Both sides are case-folded, so `c:\program files\steam` from the registry adds no second
    // copy of the fixed candidate. A folder that is new is appended in the registry's own
    // spelling.
    std::string key = platform::unicode_casefold(path_key(*registry_folder));
    bool known = false;
    for (const char* candidate : kWindowsCandidates) {
      known = known || platform::unicode_casefold(path_key(candidate)) == key;
    }
    if (!known) out.push_back(*registry_folder);
  }
  // A Linux gamer's own Steam (native, or the Flatpak) holds the Proton libraries; there are
  // none on Windows.
  if (native_env) {
    for (auto& root : platform::native_steam_roots(*native_env)) out.push_back(std::move(root));
  }
  return out;
}

std::vector<std::string> steam_root_candidates(const platform::Environment& env) {
  return steam_root_candidates(std::nullopt, &env);
}

std::optional<std::string> registry_steam_folder(platform::FileSystem& fs,
                                                 const std::string& prefix_folder) {
  // The user's SteamPath first, then the install path of the 32-bit view, then the 64-bit.
  auto user = fs.read_text(prefix_folder + "/user.reg", platform::kMaxRegistryFileBytes);
  if (user) {
    auto folder = platform::registry_string(*user, "Software\\Valve\\Steam", "SteamPath");
    if (folder && !folder->empty()) return folder;
  }
  auto system = fs.read_text(prefix_folder + "/system.reg", platform::kMaxRegistryFileBytes);
  if (!system) return std::nullopt;
  auto folder = platform::registry_string(
      *system, {"Software\\Wow6432Node\\Valve\\Steam", "Software\\Valve\\Steam"}, "InstallPath");
  if (folder && !folder->empty()) return folder;
  return std::nullopt;
}

std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const std::vector<std::string>& candidates) {
  LibraryList list;
  for (const auto& candidate : candidates) {
    list.append_if_new_and_present(fs, candidate);
    // The library file is tried even when the candidate itself was not appended. Folders it names
    // are not searched for library files of their own, so the walk goes one level deep.
    std::string vdf = join_path(join_path(candidate, "steamapps"), "libraryfolders.vdf");
    auto text = fs.read_text(vdf);
    if (!text) continue;
    for (auto& folder : library_folder_lines(*text)) {
      list.append_if_new_and_present(fs, std::move(folder));
    }
  }
  // The move is explicit because returning a member of a local object would otherwise copy the
  // vector.
  return std::move(list.folders);
}

std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const platform::Environment& env) {
  return steam_library_folders(fs, steam_root_candidates(env));
}

std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const std::vector<std::string>& candidates) {
  GameIdList found;
  for (const auto& library : steam_library_folders(fs, candidates)) {
    std::string steamapps = join_path(library, "steamapps");
    std::string common = join_path(steamapps, "common");
    for (const auto& game : catalogue::games()) {
      const std::string id(game.id);
      if (game.steam.app_id.empty() || found.contains(id)) continue;
      std::string manifest = "appmanifest_" + std::string(game.steam.app_id) + ".acf";
      ManifestState state = manifest_state(fs, join_path(steamapps, manifest));
      // A half-downloaded game has its folder too; the manifest knows better.
      if (state == ManifestState::kIncomplete) continue;
      if (state == ManifestState::kInstalled || fs.present(join_path(common, game.steam.folder))) {
        found.add(id);
      }
    }
  }
  return found.take();
}

std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const platform::Environment& env) {
  return find_steam_games(fs, steam_root_candidates(env));
}

}  // namespace zephion::scanners
