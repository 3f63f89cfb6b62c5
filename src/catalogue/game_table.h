#pragma once
// The game table (resources/games.json) as the build compiles it in: what the scanner steps,
// the navigation policy and the tests know of each supported game. Strings a step matches
// against lower-cased launcher text are lower-case in the table.

#include <span>
#include <string_view>

namespace zephion::catalogue {

using Names = std::span<const std::string_view>;

// A Steam game: its app manifest is appmanifest_<app_id>.acf, its folder under
// steamapps/common is `folder`.
struct SteamApp {
  std::string_view app_id;  // empty: not a Steam game
  std::string_view folder;
};

// An Epic game, in the launcher's manifests and Heroic's lists: by app name, by title, by a
// title followed by a non-alphanumeric character, or by text in the record; `drive_folders`
// are checked on each scan drive ("D:" + folder).
struct EpicRule {
  Names app_names;
  Names titles;
  Names title_words;
  Names contains;
  Names drive_folders;
};

// A Riot game: named `product` in the client's install list and metadata
// (<product>.live), installed in one of `drive_folders` on a scan drive.
struct RiotProduct {
  std::string_view product;  // empty: not a Riot game
  Names drive_folders;
};

// Folders that mean the game is installed: under APPDATA, under LOCALAPPDATA, or as given.
struct KnownFolders {
  Names roaming_app_data;
  Names local_app_data;
  Names paths;
};

// Lutris names a game by its slug on lutris.net and shows its title.
struct LutrisNames {
  Names slugs;
  std::string_view title;
};

struct Game {
  std::string_view id;
  std::string_view executable;
  std::string_view install_path;
  std::string_view launch_url;
  SteamApp steam;
  EpicRule epic;
  RiotProduct riot;
  KnownFolders folders;
  LutrisNames lutris;
};

// Every game in the table's order (the catalogue order).
std::span<const Game> games();

// The lower-cased schemes of the games' launch URLs, each once.
Names launcher_schemes();

}  // namespace zephion::catalogue
