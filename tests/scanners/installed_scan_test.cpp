// The installed-game scan over fixture drive folders: each step, the order of discovery,
// one id once, and launcher files that are odd or hostile.

#include "scanners/installed_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>

#include "catalogue_targets.h"
#include "host/command_api.h"
#include "platform/drive_file_system.h"
#include "scanners/launcher_checks.h"
#include "scanners/steam_libraries.h"
#include "temp_tree.h"

namespace zephion::scanners {
namespace {

using Ids = std::vector<std::string>;

// One fixture entry below the tree root: drives are c/ d/ e/ f/, the user's home is home/.
// A path ending in "/" is a folder; "{root}" in contents stands for the tree root.
struct Entry {
  std::string path;
  std::string content = {};
};

struct Case {
  const char* name;
  std::vector<Entry> entries;
  std::vector<GameInstallTarget> targets;
  Ids expected;
  std::string appdata = {};  // APPDATA, or unset when empty
};

const std::vector<GameInstallTarget> kCatalogue = testing::catalogue_hints();

const std::string kSteam86 = "c/Program Files (x86)/Steam/steamapps/";
const std::string kEpic = "c/ProgramData/Epic/EpicGamesLauncher/Data/Manifests/";
const std::string kRiot = "c/ProgramData/Riot Games/";

std::string replace_root(std::string text, const std::string& root) {
  const std::string mark = "{root}";
  for (size_t pos; (pos = text.find(mark)) != std::string::npos;)
    text.replace(pos, mark.size(), root);
  return text;
}

Ids run_case(const Case& c) {
  testing::TempTree tree;
  for (const char* d : {"c", "d", "e", "f", "home"}) tree.dir(d);
  for (const auto& e : c.entries) {
    if (!e.path.empty() && e.path.back() == '/') {
      tree.dir(e.path);
    } else {
      tree.file(e.path, replace_root(e.content, tree.root().string()));
    }
  }
  platform::DriveFileSystem fs(platform::DriveMap(
      {{'C', tree.path("c")}, {'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("f")}},
      {}));
  std::string home = tree.path("home").string();
  if (c.appdata.empty()) {
    platform::FixedEnvironment env{{"HOME", home}, {"USER", "ana"}};
    return scan_installed(c.targets, fs, env);
  }
  platform::FixedEnvironment env{{"HOME", home}, {"USER", "ana"}, {"APPDATA", c.appdata}};
  return scan_installed(c.targets, fs, env);
}

TEST(InstalledScan, Table) {
  const Case cases[] = {
      {"nothing installed", {}, kCatalogue, {}},
      {"steam manifests and folders, game-table order",
       {{kSteam86 + "common/Grand Theft Auto V/"},
        {kSteam86 + "appmanifest_730.acf", "\"AppState\""}},
       {},
       {"cs2", "gtav"}},
      {"cs2 by its common folder alone",
       {{"d/SteamLibrary/steamapps/common/counter-strike global offensive/"}},
       {},
       {"cs2"}},
      {"library from libraryfolders.vdf with doubled backslashes",
       {{kSteam86 + "libraryfolders.vdf",
         "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"F:\\\\Games\\\\Lib\"\n\t}\n}\n"},
        {"f/Games/Lib/steamapps/appmanifest_1172470.acf", ""}},
       {},
       {"apex"}},
      {"libraries searched in list order",
       {{kSteam86 + "libraryfolders.vdf", "\"path\" \"D:\\\\Lib\""},
        {"d/Lib/steamapps/common/Warframe/"},
        {"c/Program Files/Steam/steamapps/appmanifest_252950.acf", ""},
        {"c/Program Files/Steam/steamapps/appmanifest_230410.acf", ""}},
       {},
       {"warframe", "rocketleague"}},
      {"native steam roots and a native library path",
       {{"home/.local/share/Steam/steamapps/common/Counter-Strike Global Offensive/"},
        {"home/.local/share/Steam/steamapps/libraryfolders.vdf",
         "\t\"path\"\t\t\"{root}/games/SteamLibrary\"\n"},
        {"games/SteamLibrary/steamapps/appmanifest_1172470.acf", ""},
        {"home/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Warframe/"}},
       {},
       {"cs2", "apex", "warframe"}},
      {"riot install list is searched as lower-cased text",
       {{kRiot + "RiotClientInstalls.json",
         "{\"associated_client\": {\"C:/Riot Games/League_Of_Legends/\": \"x\"}, \"V\": "
         "\"VALORANT\"}"}},
       {},
       {"lol", "valorant"}},  // catalogue order within the step
      {"riot metadata and drive folders",
       {{kRiot + "Metadata/league_of_legends.live/"}, {"e/GAMES/Riot Games/VALORANT/"}},
       {},
       {"lol", "valorant"}},
      {"epic manifests: extension, quoting, letter case",
       {{kEpic + "1.item", "{\n  \"DisplayName\": \"Fortnite\",\n}"},
        {kEpic + "2.ITEM", "RocketLeague"},    // extension in capitals: not read
        {kEpic + ".item", "GrandTheftAutoV"},  // leading dot: no extension
        {kEpic + "3.item.bak", "GrandTheftAutoV"},
        {kEpic + "4.item", "{\"AppName\":\"Fortnite\", \"x\": \"grandtheftautov\"}"},
        {kEpic + "5.item", "\xff RocketLeague"},  // not UTF-8: skipped
        {kEpic + "6.item/"},                      // a folder: unreadable, skipped
        {kEpic + "7.item", "{\"LaunchExecutable\": \"RocketLeague/Binaries/RocketLeague.exe\"}"}},
       {},
       {"fortnite", "gtav", "rocketleague"}},
      {"epic appname needs exactly one blank",
       {{kEpic + "a.item", "\"AppName\":  \"Fortnite\""},
        {kEpic + "b.item", "\"AppName\":\"Fortnite\""}},
       {},
       {}},
      {"fortnite by its folder",
       {{"d/Program Files/Epic Games/Fortnite/FortniteGame/"}},
       {},
       {"fortnite"}},
      {"a game found by steam and epic keeps its steam position",
       {{kEpic + "x.item", "\"AppName\": \"Fortnite\" rocketleague grandtheftautov"},
        {kSteam86 + "appmanifest_271590.acf", ""}},
       {},
       {"gtav", "fortnite", "rocketleague"}},
      {"minecraft through the wine profile when APPDATA is unset, and wow",
       {{"c/users/ana/AppData/Roaming/.minecraft/"}, {"d/Games/World of Warcraft/_retail_/"}},
       {},
       {"minecraft", "wow"}},
      {"minecraft through APPDATA", {{"d/Profile/.minecraft/"}}, {}, {"minecraft"}, "D:\\Profile"},
      {"minecraft store package under LOCALAPPDATA's fallback",
       {{"c/users/ana/AppData/Local/Packages/Microsoft.4297127D64EC6_8wekyb3d8bbwe/"}},
       {},
       {"minecraft"}},
      {"install hints: as given, on another drive, never twice",
       {{"e/Games/Warframe/"}, {"c/Mods/Custom/"}, {kSteam86 + "appmanifest_730.acf", ""}},
       {{"warframe", "C:\\Games\\Warframe"},
        {"custom", "C:\\Mods\\Custom"},
        {"cs2", "D:\\Nothing"},
        {"custom", "C:\\Mods\\Custom"},
        {"apex", ""},
        {"gtav", "X"},
        {"valorant", "\xE2\x82\xAC:\\Games\\Warframe"}},  // the cut would fall inside "€"
       {"cs2", "warframe", "custom"}},
      {"every step at once: steps in order, not catalogue order",
       {{"d/SteamLibrary/steamapps/common/Warframe/"},
        {kRiot + "Metadata/valorant.live/"},
        {kEpic + "f.item", "{\"AppName\": \"Fortnite\"}"},
        {"e/World of Warcraft/_retail_/"},
        {"f/Games/LoL/"}},
       {{"lol", "C:\\Games\\LoL"}},
       {"warframe", "valorant", "fortnite", "wow", "lol"}},
      {"a bare drive hint",
       {},
       {{"wow", "D:"}, {"apex", "Q:"}},
       {"wow", "apex"}},  // D: is present; Q: is tried as C:, D:, ...
  };
  for (const auto& c : cases) EXPECT_EQ(run_case(c), c.expected) << c.name;
}

TEST(InstalledScan, HostileLauncherFilesCountAsNotFound) {
  testing::TempTree tree;
  for (const char* d : {"c", "d", "e", "f"}) tree.dir(d);
  // A library file that is a FIFO, one that is binary, a library path that loops.
  ASSERT_EQ(mkfifo(tree.dir(kSteam86).append("libraryfolders.vdf").c_str(), 0600), 0);
  tree.file("c/Program Files/Steam/steamapps/libraryfolders.vdf",
            std::string("\"path\"\t\"D:\\\\Loop\"\0\xff\xfe", 18));
  tree.link("d/Loop", tree.path("d/Loop"));
  tree.file("d/Steam/steamapps/libraryfolders.vdf",
            std::string(1 << 19, '"') + "\n\"path\" \"D:\\\\Loop\\\\..\\\\Lib\"\n");
  tree.dir("d/Lib/steamapps/common/Apex Legends");
  // An install list too large to read, a manifest folder entry that loops.
  tree.file(kRiot + "RiotClientInstalls.json");
  ASSERT_EQ(truncate(tree.path(kRiot + "RiotClientInstalls.json").c_str(),
                     static_cast<off_t>(platform::kMaxTextFileBytes) + 1),
            0);
  tree.link(kEpic + "loop.item", tree.path(kEpic + "loop.item"));
  tree.link("e/Riot Games", tree.path("e/Riot Games"));

  platform::DriveFileSystem fs(platform::DriveMap(
      {{'C', tree.path("c")}, {'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("f")}},
      {}));
  platform::FixedEnvironment env{};
  // Only the library reached through "Loop\..\Lib" (resolved on the text) holds a game.
  EXPECT_EQ(scan_installed(kCatalogue, fs, env), (Ids{"apex"}));
}

TEST(InstalledScan, LibraryFileNamingTensOfThousandsOfFoldersStaysLinear) {
  testing::TempTree tree;
  for (const char* d : {"c", "d", "e", "f"}) tree.dir(d);
  // Every "C:\N\.." is present (it is the drive root) and is a different path by its
  // components, so each is a library of its own; a pairwise repeat check over the list took
  // minutes here.
  std::string vdf;
  size_t lines = 0;
  for (; vdf.size() < platform::kMaxTextFileBytes - 100; ++lines) {
    vdf += "\"path\" \"C:\\\\" + std::to_string(lines) + "\\\\..\"\n";
  }
  vdf += "\"path\" \"D:\\\\Lib\"\n";
  tree.file(kSteam86 + "libraryfolders.vdf", vdf);
  tree.dir("d/Lib/steamapps/common/Warframe");
  platform::DriveFileSystem fs(platform::DriveMap(
      {{'C', tree.path("c")}, {'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("f")}},
      {}));
  platform::FixedEnvironment env{};
  // The candidate, each numbered folder, D:\Lib.
  EXPECT_EQ(steam_library_folders(fs, env).size(), lines + 2);
  EXPECT_EQ(scan_installed({}, fs, env), (Ids{"warframe"}));
}

// Before each listing was indexed, every lookup walked the folder's 30,000 entries (minutes
// under the sanitizers); bench/native measures the time.
TEST(InstalledScan, LibrariesNamedInAnotherLetterCaseAreFoundThroughOneIndex) {
  testing::TempTree tree(testing::TempTree::memory_base());
  for (const char* d : {"c", "d", "e", "f"}) tree.dir(d);
  constexpr int kLibraries = 30000;
  std::string vdf;
  for (int i = 0; i < kLibraries; ++i) {
    tree.dir("d/lib" + std::to_string(i));
    vdf += "\t\t\"path\"\t\t\"D:\\\\LIB" + std::to_string(i) + "\"\n";
  }
  tree.dir("d/lib29999/steamapps/common/Warframe");
  tree.file(kSteam86 + "libraryfolders.vdf", vdf);
  platform::DriveFileSystem fs(platform::DriveMap(
      {{'C', tree.path("c")}, {'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("f")}},
      {}));
  platform::FixedEnvironment env{};
  // The candidate holding the library file, then every library.
  EXPECT_EQ(steam_library_folders(fs, env).size(), static_cast<size_t>(kLibraries) + 1);
  EXPECT_EQ(scan_installed({}, fs, env), (Ids{"warframe"}));
}

TEST(InstalledScan, EpicManifestStepReadsAThousandManifestsAndEightMiBAtMost) {
  struct Case {
    const char* name;
    size_t manifests;     // files before the telling one
    size_t filler_bytes;  // size of each of them
    bool found;
  } cases[] = {
      {"the thousandth manifest is read", 999, 10, true},
      {"the thousand-and-first is not", 1000, 10, false},
      {"eight MiB of manifests before it", 8, 1024 * 1024, false},
      {"a little less than eight MiB", 8, 1024 * 1024 - 16, true},
  };
  for (const auto& c : cases) {
    testing::TempTree tree;
    for (size_t i = 0; i < c.manifests; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "m%05zu.item", i);
      tree.file(kEpic + name, std::string(c.filler_bytes, 'x'));
    }
    tree.file(kEpic + "z.item", "RocketLeague");
    platform::DriveFileSystem fs(platform::DriveMap({{'C', tree.path("c")}}, {}));
    EXPECT_EQ(find_epic_games(fs), c.found ? Ids{"rocketleague"} : Ids{}) << c.name;
  }
}

TEST(InstalledScan, CommandReadsTheDriveOverrides) {
  testing::TempTree tree;
  tree.dir("e/Riot Games/League of Legends");
  HostSettings settings;
  for (char letter : {'C', 'D', 'E', 'F'}) {
    settings.drive_overrides[letter] = tree.dir(std::string(1, static_cast<char>(letter + 32)));
  }
  EXPECT_EQ(scan_installed_games({}, settings), (Ids{"lol"}));
}

}  // namespace
}  // namespace zephion::scanners
