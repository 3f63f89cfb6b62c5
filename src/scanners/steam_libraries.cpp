#include "scanners/steam_libraries.h"

#include <array>
#include <unordered_set>

#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/game_id_list.h"

namespace zephion::scanners {
namespace {

using platform::join_path;
using platform::path_key;

struct SteamGame {
  const char* id;
  const char* app_id;
  const char* folder;
};

constexpr std::array<SteamGame, 5> kSteamGames{{
    {"cs2", "730", "Counter-Strike Global Offensive"},
    {"gtav", "271590", "Grand Theft Auto V"},
    {"apex", "1172470", "Apex Legends"},
    {"rocketleague", "252950", "rocketleague"},
    {"warframe", "230410", "Warframe"},
}};

constexpr std::array<const char*, 6> kWindowsCandidates{
    "C:\\Program Files (x86)\\Steam",
    "C:\\Program Files\\Steam",
    "D:\\SteamLibrary",
    "E:\\SteamLibrary",
    "D:\\Steam",
    "E:\\Steam",
};

// Builds a fresh string: in-place std::string::replace trips GCC 12's -Wrestrict at -O2.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t pos; (pos = text.find(from, start)) != std::string::npos; start = pos + from.size()) {
    out.append(text, start, pos - start);
    out.append(to);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// The library list, with the keys of its folders so a repeat is found without a scan of
// the list (a library file can name tens of thousands of folders).
struct LibraryList {
  std::vector<std::string> folders;
  std::unordered_set<std::string> keys;

  // The cheap text comparison goes first, so a repeated folder costs no probe.
  void append_if_new_and_present(platform::FileSystem& fs, std::string folder) {
    std::string key = path_key(folder);
    if (keys.count(key) != 0 || !fs.present(folder)) return;
    keys.insert(std::move(key));
    folders.push_back(std::move(folder));
  }
};

}  // namespace

std::vector<std::string> library_folder_lines(std::string_view vdf_text) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= vdf_text.size()) {
    size_t nl = vdf_text.find('\n', start);
    std::string_view line =
        vdf_text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = platform::trim_unicode_space(line);
    if (line.substr(0, 6) == "\"path\"") {
      // Pieces between double quotes: "", "path", gap, folder, ...
      std::vector<std::string_view> pieces;
      size_t p = 0;
      while (true) {
        size_t q = line.find('"', p);
        pieces.push_back(
            line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
        if (q == std::string_view::npos) break;
        p = q + 1;
      }
      if (pieces.size() >= 4) {
        std::string folder(pieces[3]);
        replace_all(folder, "\\\\", "\\");
        folders.push_back(std::move(folder));
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return folders;
}

std::vector<std::string> steam_root_candidates(const platform::Environment& env) {
  std::vector<std::string> out(kWindowsCandidates.begin(), kWindowsCandidates.end());
#if !defined(_WIN32)
  // A Linux gamer's own Steam (native, or the Flatpak) holds the Proton libraries.
  if (auto home = env.get("HOME"); home && !home->empty() && (*home)[0] == '/') {
    std::string h = *home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    out.push_back(h + "/.steam/steam");
    out.push_back(h + "/.local/share/Steam");
    out.push_back(h + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  }
#else
  (void)env;
#endif
  return out;
}

std::vector<std::string> steam_library_folders(platform::FileSystem& fs,
                                               const platform::Environment& env) {
  LibraryList list;
  for (const auto& candidate : steam_root_candidates(env)) {
    list.append_if_new_and_present(fs, candidate);
    std::string vdf = join_path(join_path(candidate, "steamapps"), "libraryfolders.vdf");
    auto text = fs.read_text(vdf);
    if (!text) continue;
    for (auto& folder : library_folder_lines(*text)) {
      list.append_if_new_and_present(fs, std::move(folder));
    }
  }
  return std::move(list.folders);
}

std::vector<std::string> find_steam_games(platform::FileSystem& fs,
                                          const platform::Environment& env) {
  GameIdList found;
  for (const auto& library : steam_library_folders(fs, env)) {
    std::string steamapps = join_path(library, "steamapps");
    std::string common = join_path(steamapps, "common");
    for (const auto& game : kSteamGames) {
      if (found.contains(game.id)) continue;
      std::string manifest = std::string("appmanifest_") + game.app_id + ".acf";
      if (fs.present(join_path(steamapps, manifest)) ||
          fs.present(join_path(common, game.folder))) {
        found.add(game.id);
      }
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
