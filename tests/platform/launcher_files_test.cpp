// The launcher texts read for prefixes and Steam folders: Steam's library list and
// manifests, Wine registry files, Lutris and Heroic configs.

#include <gtest/gtest.h>

#include "platform/launcher_configs.h"
#include "platform/registry_file.h"
#include "platform/steam_files.h"

namespace zephion::platform {
namespace {

using Strings = std::vector<std::string>;

// Feeds small launcher texts to the readers that pull folders, flags and prefixes out of them. The
// readers take the text itself, not a path, so no test here touches the disk. Most tests are
// tables that pair a text with the expected result. Damaged, mistyped or absent input is expected
// to give nullopt or an empty list, not an exception.
TEST(SteamFiles, LibraryFilesOfBothLayouts) {
  struct Case {
    const char* name;
    std::string vdf;
    // In file order, with doubled backslashes reduced to one. In the last row "2" is followed by
    // "x" on its line and counts; "1" has no value there, "E:\\Glued" lacks the space before it,
    // and "4a" is not a number.
    Strings folders;
  } cases[] = {
      {"before 2021: numbered entries",
       "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
       "\t\"ContentStatsID\"\t\t\"-4711\"\n\t\"1\"\t\t\"D:\\\\SteamLibrary\"\n"
       "\t\"2\"\t\t\"/home/ana/Steam Lib\"\r\n}\n",
       {"D:\\SteamLibrary", "/home/ana/Steam Lib"}},
      {"today: path lines only, the numbered app sizes are no folders",
       "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Steam\"\n\t\t\"apps\"\n"
       "\t\t{\n\t\t\t\"730\"\t\t\"31000000000\"\n\t\t}\n\t}\n}\n",
       {"C:\\Steam"}},
      {"a numbered key alone on its line, or with a key after it",
       "\"1\"\n\"2\" \"x\" \"3\"\n\"3\"\"E:\\\\Glued\"\n\"4a\" \"F:\\\\\"\n",
       {"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(library_folder_lines(c.vdf), c.folders) << c.name;
}

TEST(SteamFiles, ManifestStateFlags) {
  struct Case {
    std::string acf;
    // Must be unsigned: 9999999999999999999 is past the signed 64-bit maximum of
    // 9223372036854775807 but still fits, while the value with 20 digits does not and gives
    // nothing instead of a wrapped number. The key's case matters, so "stateflags" is not found.
    std::optional<unsigned long long> flags;
  } cases[] = {
      {"\"AppState\"\n{\n\t\"appid\"\t\t\"730\"\n\t\"StateFlags\"\t\t\"4\"\n}\n", 4},
      {"\t\"StateFlags\"\t\t\"1026\"\r\n\t\"StateFlags\"\t\t\"4\"\n", 1026},  // the first one
      {"\"AppState\" {}", std::nullopt},
      {"\"StateFlags\" \"four\"", std::nullopt},
      {"\"StateFlags\" \"\"", std::nullopt},
      {"\"StateFlags\" \"99999999999999999999\"", std::nullopt},  // 20 digits
      {"\"StateFlags\" \"9999999999999999999\"", 9999999999999999999ULL},
      {"\"stateflags\" \"4\"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(manifest_state_flags(c.acf), c.flags) << c.acf;
}

TEST(RegistryFile, StringValuesOfAKey) {
  // The ActiveProcess subkey comes first with a SteamPath of its own, so matching a key by its
  // beginning would return "c:/wrong". In "Escaped", \x00e9 is followed by "am", and "a" is a hex
  // digit too: the escape has to stop after four digits.
  const std::string reg =
      "WINE REGISTRY Version 2\n"
      ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n"
      "[Software\\\\Valve\\\\Steam\\\\ActiveProcess] 1700000000\n"
      "\"SteamPath\"=\"c:/wrong\"\n\n"
      "[Software\\\\Valve\\\\Steam] 1700000000\n"
      "#time=1d9a0b2c3d4e5f6\n"
      "\"Language\"=\"english\"\n"
      "\"Escaped\"=\"D:\\\\Games\\\\St\\x00e9am \\\"x\\\" \\xd83c\\xdfae \\xdc00\"\r\n"
      "\"Expand\"=str(2):\"%ProgramFiles%\\\\Steam\"\n"
      "\"Pid\"=dword:00000000\n"
      "\"SteamPath\"=\"c:/games/steam\"\n"
      "\"Open\"=\"no end\n"
      "[Software\\\\Other] 1\n\"Language\"=\"other\"\n";
  struct Case {
    const char* key;
    const char* name;
    // Only plain quoted strings count: str(2), dword and a string without its closing quote give
    // nothing. In "Escaped", \xd83c\xdfae is a surrogate pair and becomes the one character
    // U+1F3AE, four bytes in UTF-8, while the lone \xdc00 becomes the replacement character
    // U+FFFD. Key and value names match in any case.
    std::optional<std::string> value;
  } cases[] = {
      {"Software\\Valve\\Steam", "SteamPath", "c:/games/steam"},
      {"SOFTWARE\\valve\\STEAM", "steampath", "c:/games/steam"},
      {"Software\\Valve\\Steam", "Escaped",
       "D:\\Games\\St\xC3\xA9"
       "am \"x\" \xF0\x9F\x8E\xAE \xEF\xBF\xBD"},
      {"Software\\Valve\\Steam", "Expand", std::nullopt},
      {"Software\\Valve\\Steam", "Pid", std::nullopt},
      {"Software\\Valve\\Steam", "Open", std::nullopt},
      {"Software\\Valve\\Steam", "Missing", std::nullopt},
      {"Software\\Other", "Language", "other"},
      {"Software\\Valve", "SteamPath", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry_string(reg, c.key, c.name), c.value) << c.key << " " << c.name;
  }
  EXPECT_EQ(registry_string("", "Software", "x"), std::nullopt);
  // Broken headers must not pass for a key with an empty name.
  EXPECT_EQ(registry_string("[\n]\n[", "", "x"), std::nullopt);
}

TEST(RegistryFile, TheFirstOfSeveralKeysInOnePass) {
  // The plain key comes first in the file; the 32-bit view's value still wins, unless empty.
  const std::string reg =
      "[Software\\\\Valve\\\\Steam] 1\n\"InstallPath\"=\"c:/plain\"\n"
      "[Software\\\\Wow6432Node\\\\Valve\\\\Steam] 1\n\"InstallPath\"=\"c:/wow\"\n";
  // The order of this list sets the priority, not the order of the keys in the file.
  auto first = [&](const std::string& text) {
    return registry_string(text, {"Software\\Wow6432Node\\Valve\\Steam", "Software\\Valve\\Steam"},
                           "InstallPath");
  };
  EXPECT_EQ(first(reg), "c:/wow");
  EXPECT_EQ(first("[Software\\\\Wow6432Node\\\\Valve\\\\Steam] 1\n\"InstallPath\"=\"\"\n"
                  "[Software\\\\Valve\\\\Steam] 1\n\"InstallPath\"=\"c:/plain\"\n"),
            "c:/plain");
  EXPECT_EQ(first("[Software\\\\Valve\\\\Steam] 1\n\"InstallPath\"=\"c:/plain\"\n"), "c:/plain");
  // The right value name under a key that was not asked for is not taken.
  EXPECT_EQ(first("[Software\\\\Other] 1\n\"InstallPath\"=\"c:/x\"\n"), std::nullopt);
}

TEST(LauncherConfigs, LutrisGamePrefix) {
  struct Case {
    const char* yml;
    // Only a plain scalar at game.prefix of the top level counts. A prefix under "wine", a "game"
    // nested in "system", a list and an alias such as *a all give nothing, and so does a key with
    // no value.
    std::optional<std::string> prefix;
  } cases[] = {
      {"game:\n  exe: /g/drive_c/a.exe\n  prefix: /home/ana/Games/battlenet\n"
       "wine:\n  prefix: /nope\n",
       "/home/ana/Games/battlenet"},
      {"wine:\n  prefix: /nope\ngame:\n  prefix: '/quoted path'\n", "/quoted path"},
      {"game: {arch: win64, prefix: /flow}\n", "/flow"},
      {"system:\n  game:\n    prefix: /nested\n", std::nullopt},
      {"game:\n  - prefix\n  - /x\n", std::nullopt},
      {"game:\n  prefix:\n", std::nullopt},
      {"game:\n  prefix: [/a]\n", std::nullopt},
      {"game: &a\n  prefix: *a\n", std::nullopt},
      {"game:\n  prefix: /a\n  - broken\n", "/a"},  // what follows the prefix is not read
      {"\xff\xfe", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(lutris_game_prefix(c.yml), c.prefix) << c.yml;
  // Nesting deeper than any config is refused, not recursed into.
  EXPECT_EQ(lutris_game_prefix(std::string(100000, '[')), std::nullopt);
}

TEST(LauncherConfigs, BottlesCustomFolder) {
  EXPECT_EQ(bottles_custom_folder("favorites: []\ncustom_bottles_path: /mnt/games/Bottles\n"),
            "/mnt/games/Bottles");
  // An empty path counts as not set, so a caller never gets "" as a folder.
  EXPECT_EQ(bottles_custom_folder("custom_bottles_path: ''\n"), std::nullopt);
  // The key counts at the top level only.
  EXPECT_EQ(bottles_custom_folder("x:\n  custom_bottles_path: /no\n"), std::nullopt);
}

TEST(LauncherConfigs, HeroicPrefixes) {
  // Members that are not objects, such as "version", are passed over. A winePrefix that is a
  // number or empty is left out without losing the other games.
  EXPECT_EQ(heroic_game_prefixes(
                "{\"version\": \"v0\", \"explicit\": true,"
                " \"Sugar\": {\"winePrefix\": \"/p/Rocket League\", \"wineVersion\": {}},"
                " \"Other\": {\"winePrefix\": 5}, \"Empty\": {\"winePrefix\": \"\"}}"),
            (Strings{"/p/Rocket League"}));
  EXPECT_EQ(heroic_game_prefixes("[1, 2]"), Strings{});
  EXPECT_EQ(heroic_game_prefixes("{\"a\": "), Strings{});
  // Deep nesting must end in an empty list, not exhaust the stack.
  EXPECT_EQ(heroic_game_prefixes(std::string(200000, '[')), Strings{});
  // Two separate settings: the prefix itself and the folder for prefixes. The "~" comes back
  // unexpanded, so that is left to the caller.
  auto defaults = heroic_defaults(
      "{\"defaultSettings\": {\"winePrefix\": \"/p/default\","
      " \"defaultWinePrefix\": \"~/Games/Heroic/Prefixes/default\"}}");
  EXPECT_EQ(defaults.wine_prefix, "/p/default");
  EXPECT_EQ(defaults.prefix_folder, "~/Games/Heroic/Prefixes/default");
  // A defaultSettings of the wrong type reads as no settings.
  EXPECT_EQ(heroic_defaults("{\"defaultSettings\": 3}").wine_prefix, std::nullopt);
}

}  // namespace
}  // namespace zephion::platform
