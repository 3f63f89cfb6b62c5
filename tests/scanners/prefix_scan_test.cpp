// The scan over every Wine prefix of a fixture home laid out as Lutris, Bottles, Heroic and
// Steam leave it, and the prefixes list.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "host/command_api.h"
#include "platform/wine_prefixes.h"
#include "scanners/heroic_library.h"
#include "scanners/installed_scan.h"
#include "sqlite_file.h"
#include "temp_tree.h"

namespace zephion::scanners {
namespace {

using Ids = std::vector<std::string>;

void make_lutris_database(const std::filesystem::path& file,
                          const std::vector<std::pair<std::string, std::string>>& games) {
  std::string sql =
      "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, runner TEXT, "
      "directory TEXT, installed INTEGER, configpath TEXT);";
  for (const auto& [runner, directory] : games) {
    sql += "INSERT INTO games (runner, directory, installed) VALUES ('" + runner + "', '" +
           directory + "', 1);";
  }
  testing::write_sqlite_database(file, sql);
}

// A home with a prefix from each launcher, each holding something of a game.
class FixtureHome : public ::testing::Test {
 protected:
  FixtureHome() {
    home_ = tree_.dir("home").string();
    // ~/.wine: a Steam in C:\Games\Steam known only from the registry, its old-format
    // library file naming D:\Games\Lib, which holds Apex and a half-downloaded GTA V.
    tree_.file("home/.wine/user.reg",
               "WINE REGISTRY Version 2\n\n[Software\\\\Valve\\\\Steam] 1700000000\n"
               "\"SteamPath\"=\"c:\\\\games\\\\steam\"\n");
    tree_.file("home/.wine/drive_c/Games/Steam/steamapps/appmanifest_730.acf",
               "\"AppState\"\n{\n\t\"appid\"\t\t\"730\"\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    tree_.file("home/.wine/drive_c/Games/Steam/steamapps/libraryfolders.vdf",
               "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
               "\t\"1\"\t\t\"D:\\\\Games\\\\Lib\"\n}\n");
    tree_.link("home/.wine/dosdevices/c:", "../drive_c");
    tree_.link("home/.wine/dosdevices/d:", tree_.dir("games-d"));
    tree_.file("games-d/Games/Lib/steamapps/appmanifest_1172470.acf",
               "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"6\"\n}\n");
    tree_.file("games-d/Games/Lib/steamapps/appmanifest_271590.acf",
               "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"1026\"\n}\n");
    tree_.dir("games-d/Games/Lib/steamapps/common/Grand Theft Auto V");
    // Lutris: Battle.net with World of Warcraft from a game config, League from the database.
    tree_.file("home/.config/lutris/games/battlenet-1700.yml",
               "game:\n  exe: x.exe\n  prefix: " + home_ + "/Games/battlenet\nwine: {}\n");
    tree_.dir("home/Games/battlenet/drive_c/Program Files (x86)/World of Warcraft/_retail_");
    make_lutris_database(tree_.path("home/.local/share/lutris/pga.db"),
                         {{"wine", home_ + "/Games/league"},
                          {"linux", home_ + "/Games/native"},
                          {"wine", home_ + "/Games/battlenet"}});
    tree_.dir("home/Games/league/drive_c/Riot Games/League of Legends");
    tree_.dir("home/Games/native/drive_c");
    // Bottles native (VALORANT) and Flatpak (the Epic launcher with Fortnite).
    tree_.dir(
        "home/.local/share/bottles/bottles/Gaming/drive_c/ProgramData/Riot Games/Metadata/"
        "valorant.live");
    tree_.file(
        "home/.var/app/com.usebottles.bottles/data/bottles/bottles/Epic/drive_c/"
        "ProgramData/Epic/EpicGamesLauncher/Data/Manifests/f.item",
        "{\"AppName\": \"Fortnite\"}");
    // Bottles made in the folder chosen in Bottles' preferences.
    tree_.file("home/.local/share/bottles/data.yml", "custom_bottles_path: ~/BottlesElsewhere\n");
    tree_.dir("home/BottlesElsewhere/Tools/drive_c");
    // Heroic: Rocket League in its Epic list, its own prefix in GamesConfig.
    tree_.file("home/.config/heroic/legendaryConfig/legendary/installed.json",
               "{\"Sugar\": {\"app_name\": \"Sugar\", \"title\": \"Rocket League\","
               " \"install_path\": \"" +
                   home_ + "/Games/Heroic/Sugar\"}}");
    tree_.file("home/.config/heroic/GamesConfig/Sugar.json",
               "{\"Sugar\": {\"winePrefix\": \"~/Games/Heroic/Prefixes/default/Rocket League\"}}");
    tree_.dir("home/Games/Heroic/Prefixes/default/Rocket League/drive_c");
    // Proton: Minecraft's launcher in one app's prefix.
    tree_.dir(
        "home/.local/share/Steam/steamapps/compatdata/4242/pfx/drive_c/Program Files (x86)/"
        "Minecraft Launcher");
    tree_.dir("home/.local/share/Steam/steamapps/compatdata/0/no-pfx-here");
  }

  Ids scan(const HostSettings& settings = {}) {
    platform::FixedEnvironment env{{"HOME", home_}, {"USER", "ana"}};
    // What is found, not how fast: under the sanitizers on a busy machine the whole scan can
    // take longer than its real budget (the budget has tests of its own).
    platform::ScanLimits limits;
    limits.time = std::chrono::seconds(60);
    return scan_installed_games(testing_targets_, settings.drive_overrides, env, limits);
  }

  std::vector<std::pair<std::string, std::string>> prefixes() {
    platform::FixedEnvironment env{{"HOME", home_}};
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : platform::discover_wine_prefixes(env)) {
      std::string path = p.path.string();
      out.emplace_back(p.source, path.substr(std::min(path.size(), home_.size() + 1)));
    }
    return out;
  }

  testing::TempTree tree_;
  std::string home_;
  std::vector<GameInstallTarget> testing_targets_;
};

TEST_F(FixtureHome, EveryLaunchersPrefixIsScannedAndEachGameReportedOnce) {
  EXPECT_EQ(scan(), (Ids{"cs2", "apex", "lol", "valorant", "fortnite", "rocketleague", "wow",
                         "minecraft"}));
}

TEST_F(FixtureHome, EachPrefixIsFoundOnceWithItsSource) {
  // A second config naming Battle.net's prefix through a link, and $WINEPREFIX naming ~/.wine.
  tree_.link("home/battlenet-link", tree_.path("home/Games/battlenet"));
  tree_.file("home/.local/share/lutris/games/again.yml", "game:\n  prefix: ~/battlenet-link\n");
  platform::FixedEnvironment env{{"HOME", home_}, {"WINEPREFIX", home_ + "/.wine/"}};
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& p : platform::discover_wine_prefixes(env)) {
    std::string origin = p.origin;
    if (origin.rfind(home_ + "/", 0) == 0) origin = origin.substr(home_.size() + 1);
    found.emplace_back(p.source, origin);
  }
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(found, (Pairs{{"WINEPREFIX", "$WINEPREFIX"},
                          {"lutris", ".config/lutris/games/battlenet-1700.yml"},
                          {"lutris", ".local/share/lutris/pga.db"},
                          {"bottles", ".local/share/bottles/bottles"},
                          {"bottles", "BottlesElsewhere"},
                          {"bottles", ".var/app/com.usebottles.bottles/data/bottles/bottles"},
                          {"heroic", ".config/heroic/GamesConfig/Sugar.json"},
                          {"steam", ".local/share/Steam/steamapps/compatdata"}}));
  EXPECT_EQ(prefixes()[0], (std::pair<std::string, std::string>{"wine", ".wine"}));
}

TEST_F(FixtureHome, DriveOverridesStillWin) {
  HostSettings settings;
  settings.drive_overrides['C'] = tree_.dir("only-c");
  tree_.dir("only-c/Riot Games/VALORANT");
  // One map: C: as given, D: from ~/.wine; no other prefix and no registry (C: is given).
  // Heroic's lists are files of this machine like the native Steam folders, read as ever.
  EXPECT_EQ(scan(settings), (Ids{"valorant", "rocketleague"}));
}

TEST_F(FixtureHome, HostileConfigsChangeNothingElse) {
  const Ids expected = scan();
  // Huge, binary, deeply nested and looping launcher files and prefixes.
  tree_.file("home/.config/lutris/games/huge.yml",
             "game:\n  prefix: " + home_ + "/Games/league\n" + std::string(2 << 20, '#'));
  tree_.file("home/.config/lutris/games/binary.yml", std::string("\0\xff\xfe game:", 10));
  tree_.file("home/.config/lutris/games/deep.yml", std::string(500000, '['));
  tree_.link("home/Games/loop", tree_.path("home/Games/loop"));
  tree_.file("home/.local/share/lutris/games/loop.yml", "game:\n  prefix: ~/Games/loop\n");
  ASSERT_EQ(mkfifo(tree_.path("home/.config/lutris/games/fifo.yml").c_str(), 0600), 0);
  tree_.link("home/.local/share/bottles/bottles/Looping",
             tree_.path("home/.local/share/bottles/bottles/Looping"));
  tree_.file("home/.config/heroic/GamesConfig/deep.json", std::string(500000, '['));
  tree_.file("home/.config/heroic/config.json",
             "{\"defaultSettings\": {\"defaultWinePrefix\": 7}}");
  tree_.file("home/.config/heroic/gog_store/installed.json", std::string(300000, '{'));
  tree_.file("home/.var/app/net.lutris.Lutris/data/lutris/pga.db", "not a database");
  tree_.file("home/.wine/system.reg", std::string("\xff", 1) + std::string(1 << 20, '['));
  EXPECT_EQ(scan(), expected);
}

TEST(HeroicLibrary, InstalledListsOfEpicAndGog) {
  struct Case {
    const char* json;
    Ids ids;
  } cases[] = {
      {"{\"Sugar\": {\"app_name\": \"Sugar\", \"title\": \"Rocket League\"},"
       " \"Fortnite\": {\"app_name\": \"Fortnite\", \"title\": \"Fortnite\"}}",
       {"fortnite", "rocketleague"}},  // object members in name order
      {"{\"9d2d\": {\"app_name\": \"9d2d\", \"title\": \"Grand Theft Auto V\"}}", {"gtav"}},
      {"{\"x\": {\"title\": \"Grand Theft Auto Vice City\"}}", {}},
      {"{\"x\": {\"install_path\": \"/g/RocketLeague\"}}", {"rocketleague"}},
      {"{\"installed\": [{\"appName\": \"1\", \"title\": \"Grand Theft Auto V: Premium\"},"
       " {\"appName\": \"Fortnite\"}]}",
       {"gtav", "fortnite"}},
      {"{\"installed\": 3}", {}},
      {"[{\"app_name\": \"Fortnite\"}]", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(heroic_installed_games(c.json), c.ids) << c.json;
}

}  // namespace
}  // namespace zephion::scanners
