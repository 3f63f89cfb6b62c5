// The game table against each of its readers: for every game, a fixture made from the game's
// own entry is found by the step the entry names, and no other game is.

#include "catalogue/game_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "catalogue_targets.h"
#include "detection/running_games.h"
#include "platform/drive_file_system.h"
#include "scanners/heroic_library.h"
#include "scanners/installed_scan.h"
#include "scanners/launcher_checks.h"
#include "scanners/launcher_playtime.h"
#include "scanners/other/folder_checks.h"
#include "scanners/steam_libraries.h"
#include "shell/url_policy.h"
#include "sqlite_file.h"
#include "temp_tree.h"

namespace zephion {
namespace {

using Ids = std::vector<std::string>;

const char* const kAppData = "C:\\Users\\ana\\AppData\\Roaming";
const char* const kLocalAppData = "C:\\Users\\ana\\AppData\\Local";

// Drives c/ d/ e/ f/ and a home in a temporary tree; Windows paths land in the drive folders.
class Machine {
 public:
  Machine() {
    for (const char* d : {"c", "d", "e", "f", "home"}) tree_.dir(d);
  }

  static std::string local(std::string_view windows_path) {
    std::string out(1, static_cast<char>(std::tolower(windows_path.at(0))));
    for (char c : windows_path.substr(2)) out += c == '\\' ? '/' : c;
    return out;
  }
  void folder(std::string_view windows_path) { tree_.dir(local(windows_path)); }
  void file(std::string_view windows_path, const std::string& content) {
    tree_.file(local(windows_path), content);
  }

  // A file system over the tree as it is now (folder listings are kept once read).
  platform::DriveFileSystem drives() const {
    return platform::DriveFileSystem(platform::DriveMap({{'C', tree_.path("c")},
                                                         {'D', tree_.path("d")},
                                                         {'E', tree_.path("e")},
                                                         {'F', tree_.path("f")}},
                                                        {}));
  }
  platform::FixedEnvironment env() const {
    return {{"HOME", tree_.path("home").string()},
            {"USER", "ana"},
            {"APPDATA", kAppData},
            {"LOCALAPPDATA", kLocalAppData}};
  }
  const testing::TempTree& tree() const { return tree_; }

 private:
  testing::TempTree tree_;
};

Ids only(std::string_view id) { return {std::string(id)}; }

TEST(GameTable, SteamGamesByManifestAndByFolder) {
  const std::string steamapps = "C:\\Program Files (x86)\\Steam\\steamapps\\";
  int steam_games = 0;
  for (const auto& game : catalogue::games()) {
    if (game.steam.app_id.empty()) continue;
    ++steam_games;
    SCOPED_TRACE(std::string(game.id));
    Machine by_manifest;
    by_manifest.file(steamapps + "appmanifest_" + std::string(game.steam.app_id) + ".acf",
                     "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    auto fs = by_manifest.drives();
    EXPECT_EQ(scanners::find_steam_games(fs, by_manifest.env()), only(game.id));
    Machine by_folder;
    by_folder.folder(steamapps + "common\\" + std::string(game.steam.folder));
    auto fs2 = by_folder.drives();
    EXPECT_EQ(scanners::find_steam_games(fs2, by_folder.env()), only(game.id));
  }
  EXPECT_GT(steam_games, 0);
}

// One launcher record per way an Epic rule knows its game, as an Epic manifest and as an
// entry of Heroic's installed list.
struct EpicRecord {
  std::string manifest;
  std::string heroic;
};

std::vector<EpicRecord> epic_records(const catalogue::EpicRule& rule) {
  std::vector<EpicRecord> out;
  auto text = [](std::string_view s) { return std::string(s); };
  for (auto name : rule.app_names) {
    out.push_back({"{\n  \"AppName\": \"" + text(name) + "\"\n}",
                   "{\"k\": {\"app_name\": \"" + text(name) + "\"}}"});
  }
  for (auto title : rule.titles) {
    out.push_back({"{\n  \"DisplayName\": \"" + text(title) + "\"\n}",
                   "{\"k\": {\"title\": \"" + text(title) + "\"}}"});
  }
  for (auto words : rule.title_words) {
    out.push_back({"{\n  \"DisplayName\": \"" + text(words) + ": Premium Edition\"\n}",
                   "{\"k\": {\"title\": \"" + text(words) + ": Premium Edition\"}}"});
  }
  for (auto part : rule.contains) {
    out.push_back({"{\n  \"InstallLocation\": \"/games/" + text(part) + "/\"\n}",
                   "{\"k\": {\"install_path\": \"/games/" + text(part) + "/\"}}"});
  }
  return out;
}

TEST(GameTable, EpicRulesInManifestsAndHeroicLists) {
  int records = 0;
  for (const auto& game : catalogue::games()) {
    for (const auto& record : epic_records(game.epic)) {
      ++records;
      SCOPED_TRACE(std::string(game.id) + ": " + record.manifest);
      Machine machine;
      machine.file("C:\\ProgramData\\Epic\\EpicGamesLauncher\\Data\\Manifests\\g.item",
                   record.manifest);
      auto fs = machine.drives();
      EXPECT_EQ(scanners::find_epic_games(fs), only(game.id));
      EXPECT_EQ(scanners::heroic_installed_games(record.heroic), only(game.id));
    }
    for (auto folder : game.epic.drive_folders) {
      SCOPED_TRACE(std::string(game.id) + ": " + std::string(folder));
      Machine machine;
      machine.folder("E:" + std::string(folder));
      auto fs = machine.drives();
      EXPECT_EQ(scanners::find_epic_games(fs), only(game.id));
    }
  }
  EXPECT_GT(records, 0);
}

TEST(GameTable, RiotGamesByInstallListMetadataAndFolders) {
  for (const auto& game : catalogue::games()) {
    if (game.riot.product.empty()) continue;
    const std::string product(game.riot.product);
    SCOPED_TRACE(product);
    Machine listed;
    listed.file("C:\\ProgramData\\Riot Games\\RiotClientInstalls.json",
                "{\"associated_client\": {\"C:/Riot Games/" + product + "/\": \"x\"}}");
    auto fs = listed.drives();
    EXPECT_EQ(scanners::find_riot_games(fs), only(game.id));
    Machine metadata;
    metadata.folder("C:\\ProgramData\\Riot Games\\Metadata\\" + product + ".live");
    auto fs2 = metadata.drives();
    EXPECT_EQ(scanners::find_riot_games(fs2), only(game.id));
    for (auto folder : game.riot.drive_folders) {
      Machine installed;
      installed.folder("F:" + std::string(folder));
      auto fs3 = installed.drives();
      EXPECT_EQ(scanners::find_riot_games(fs3), only(game.id)) << folder;
    }
  }
}

TEST(GameTable, KnownFolders) {
  for (const auto& game : catalogue::games()) {
    std::vector<std::string> folders;
    for (auto f : game.folders.roaming_app_data) folders.push_back(kAppData + std::string(f));
    for (auto f : game.folders.local_app_data) folders.push_back(kLocalAppData + std::string(f));
    for (auto f : game.folders.paths) folders.emplace_back(f);
    for (const auto& folder : folders) {
      SCOPED_TRACE(folder);
      Machine machine;
      machine.folder(folder);
      auto fs = machine.drives();
      EXPECT_EQ(scanners::find_by_known_folders(fs, machine.env()), only(game.id));
    }
  }
}

// The page's install folder of each game, on its own, is found by the whole scan as that
// game alone (whichever step finds it first).
TEST(GameTable, InstallFoldersAreFoundByTheWholeScan) {
  const auto hints = testing::catalogue_hints();
  for (const auto& game : catalogue::games()) {
    SCOPED_TRACE(std::string(game.id));
    Machine machine;
    machine.folder(game.install_path);
    auto fs = machine.drives();
    EXPECT_EQ(scanners::scan_installed(hints, fs, machine.env()), only(game.id));
  }
}

TEST(GameTable, LutrisSlugsAndTitles) {
  testing::TempTree tree;
  const auto db_path = tree.path("pga.db");
  std::string sql =
      "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, runner TEXT, "
      "installed INTEGER, lastplayed INTEGER, playtime REAL);";
  Ids expected;
  int row = 0;
  // Each game twice: by its first slug under another name, and by its title in capitals
  // under another slug; the minutes tell the rows apart.
  for (const auto& game : catalogue::games()) {
    if (game.lutris.slugs.empty()) continue;
    expected.emplace_back(game.id);
    std::string title(game.lutris.title);
    for (auto& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string n = std::to_string(++row);
    sql += "INSERT INTO games (name, slug, runner, installed, lastplayed, playtime) VALUES ('x" +
           n + "', '" + std::string(game.lutris.slugs.front()) + "', 'wine', 1, 1, 1), ('" + title +
           "', 'other-" + n + "', 'wine', 1, 1, 2);";
  }
  testing::write_sqlite_database(db_path, sql);
  Ids found;
  for (const auto& entry : scanners::lutris_playtime({db_path.string()})) {
    found.push_back(entry.id);
    EXPECT_EQ(entry.minutes, 120) << entry.id;  // the title's row, the larger figure
  }
  EXPECT_EQ(found, expected);
}

TEST(GameTable, DetectorKnowsEachExecutableAsItsGameAlone) {
  class FixedProcesses final : public platform::ProcessProvider {
   public:
    explicit FixedProcesses(std::string name) : name_(std::move(name)) {}
    std::vector<std::string> image_names() override { return {name_}; }

   private:
    std::string name_;
  };
  const auto targets = testing::catalogue_games();
  for (const auto& game : catalogue::games()) {
    FixedProcesses processes{std::string(game.executable)};
    EXPECT_EQ(detection::running_games(targets, processes), only(game.id)) << game.executable;
  }
}

TEST(GameTable, LaunchUrlsAreHandedToTheirLaunchers) {
  for (const auto& game : catalogue::games()) {
    EXPECT_EQ(classify_navigation(game.launch_url, "zephion://app"), NavigationTarget::Launcher)
        << game.launch_url;
  }
  for (auto scheme : catalogue::launcher_schemes()) {
    EXPECT_EQ(classify_navigation(std::string(scheme) + "://x", "zephion://app"),
              NavigationTarget::Launcher);
  }
  // What is not a game's launcher stays refused or in the browser.
  EXPECT_EQ(classify_navigation("https://example.org/", "zephion://app"), NavigationTarget::Web);
  EXPECT_EQ(classify_navigation("notalauncher://x", "zephion://app"), NavigationTarget::Refused);
}

}  // namespace
}  // namespace zephion
