// The play time Steam and Lutris keep, read from files in the shapes the launchers write.

#include "scanners/launcher_playtime.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "host/bridge.h"
#include "platform/steam_user_files.h"
#include "sqlite_file.h"
#include "temp_tree.h"

namespace zephion::scanners {
namespace {

using platform::FixedEnvironment;

// Two accounts on one PC; the second signed in last.
const char* kLoginUsers = R"("users"
{
	"76561197960287930"
	{
		"AccountName"		"ana_old"
		"PersonaName"		"Ana"
		"RememberPassword"		"1"
		"WantsOfflineMode"		"0"
		"MostRecent"		"0"
		"Timestamp"		"1690000000"
	}
	"76561198012345678"
	{
		"AccountName"		"ana"
		"PersonaName"		"Ana \"the\" Player"
		"RememberPassword"		"1"
		"MostRecent"		"1"
		"Timestamp"		"1700000000"
	}
}
)";

// 76561198012345678 - 76561197960265728
constexpr const char* kAccount = "52079950";

// Builds a whole localconfig around one block of apps. The block under "friends" is a decoy: it
// has the same "apps" key and app 730 with 99999 minutes, so a reader that takes the first "apps"
// it meets, without following the path down through Software, Valve and Steam, shows up as a wrong
// figure. The quotes around apps_key are split between the two raw strings, so callers pass the
// bare key.
std::string local_config(const std::string& apps_key, const std::string& apps) {
  return R"("UserLocalConfigStore"
{
	"Broadcast"
	{
		"Permissions"		"1"
	}
	"friends"
	{
		"apps"
		{
			"730"
			{
				"Playtime"		"99999"
			}
		}
	}
	"Software"
	{
		"Valve"
		{
			"Steam"
			{
				"SteamDefaultDialog"		"#app_games"
				// a comment Steam never writes, but KeyValues allows
				")" +
         apps_key + R"("
				{
)" + apps +
         R"(
				}
				"LastPlayedTimesSyncTime"		"1700000500"
			}
		}
	}
	"WebStorage"
	{
		"FriendStoreLocalPrefs_12345"		"{\"ePerFriendPrefs\":{}}"
	}
}
)";
}

// App 730 carries a nested block after its figures, so a reader has to step over a child block and
// still find 1172470 behind it. App 440 has a valid figure but no test asks for it, so it must
// never appear in a result.
const char* kApps = R"(					"730"
					{
						"LastPlayed"		"1699990000"
						"Playtime"		"24720"
						"Playtime2wks"		"310"
						"cloud"
						{
							"last_sync_state"		"synchronized"
						}
					}
					"1172470"
					{
						"LastPlayed"		"1699000000"
						"Playtime"		"600"
					}
					"252950"
					{
						"Playtime"		"not a number"
						"LastPlayed"		"0"
					}
					"440"
					{
						"Playtime"		"50"
					})";

// A "MostRecent" mark outranks the timestamps: in the older-clients case the marked user has no
// timestamp at all and still wins over one with 9. Without a mark the highest numeric timestamp
// wins, so of 5, 9 and "x" the user with 9 is taken.
TEST(SteamUserFiles, MostRecentUserAndAccountFolder) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"marked most recent", kLoginUsers, "76561198012345678"},
      {"no mark: the latest timestamp",
       R"("users" { "76561198000000001" { "Timestamp" "5" } "76561198000000002" { "Timestamp" "9" } "76561198000000003" { "Timestamp" "x" } })",
       "76561198000000002"},
      {"key case of older clients",
       R"("users" { "76561198000000001" { "mostrecent" "1" } "76561198000000002" { "Timestamp" "9" } })",
       "76561198000000001"},
      {"keys that are not ids", R"("users" { "me" { "MostRecent" "1" } })", std::nullopt},
      {"cut short", R"("users" { "76561198000000001" { "MostRecent")", std::nullopt},
      {"not KeyValues", "\x01\x02{{{{}}", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::most_recent_steam_user(c.text), c.expected) << c.name;
  }
  EXPECT_EQ(platform::steam_account_folder("76561198012345678"), kAccount);
  // The id equal to the base would give account 0, which counts as no account. The next two ids
  // are too short and not all digits.
  EXPECT_EQ(platform::steam_account_folder("76561197960265728"), std::nullopt);
  EXPECT_EQ(platform::steam_account_folder("12"), std::nullopt);
  EXPECT_EQ(platform::steam_account_folder("7656119801234567x"), std::nullopt);
}

TEST(SteamUserFiles, AppPlaytimesUnderTheAppsBlockOnly) {
  auto times =
      platform::steam_app_playtimes(local_config("apps", kApps), {"730", "1172470", "252950"});
  // Rocket League's figures are not numbers: nothing is known of it.
  ASSERT_EQ(times.size(), 2u);
  // The size is asserted before these lookups because operator[] inserts an empty entry for a
  // missing key.
  EXPECT_EQ(times["730"].minutes, 24720);
  EXPECT_EQ(times["730"].last_played, 1699990000);
  EXPECT_EQ(times["1172470"].minutes, 600);
  // Uses count, since operator[] would create the very entry that must be absent.
  EXPECT_EQ(times.count("252950"), 0u);
  // Older clients wrote "Apps".
  EXPECT_EQ(platform::steam_app_playtimes(local_config("Apps", kApps), {"730"})["730"].minutes,
            24720);
  // Nesting past any Steam file is not followed.
  std::string deep = std::string(10000, '"') + "a\" {";
  EXPECT_TRUE(platform::steam_app_playtimes(deep, {"730"}).empty());
}

// Each row tests one rule. League gives 12.5 hours; World of Warcraft has a slug of its own and no
// last-played time, yet is expected; Rocket League is not installed; Warframe's play time stays
// text even in a REAL column; Apex has zero hours, so it must not displace the figures from Steam.
void make_lutris_database(const std::filesystem::path& file) {
  // The columns of Lutris' games table that matter here, as Lutris 0.5.9 and later keep them.
  testing::write_sqlite_database(
      file,
      "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, installer_slug TEXT, "
      "runner TEXT, directory TEXT, installed INTEGER, lastplayed INTEGER, playtime REAL);"
      "INSERT INTO games (name, slug, runner, installed, lastplayed, playtime) VALUES "
      "('League of Legends', 'league-of-legends', 'wine', 1, 1699500000, 12.5),"
      "('World of Warcraft', 'wow-custom-slug', 'wine', 1, NULL, 3),"
      "('Rocket League', 'rocket-league', 'wine', 0, 1699500000, 40),"
      "('Warframe', 'warframe', 'wine', 1, 1699500000, 'two hours'),"
      "('Some Other Game', 'some-other-game', 'linux', 1, 1699500000, 100),"
      "('Apex Legends', 'apex-legends', 'wine', 1, 1699500000, 0);");
}

// GoogleTest constructs a new fixture for each TEST_F, so a test may delete or overwrite files in
// its tree without affecting the others.
class PlaytimeHome : public ::testing::Test {
 protected:
  PlaytimeHome() {
    home_ = tree_.dir("home").string();
    // The native Steam: CS2 and Apex installed, Rocket League only in the play records.
    const std::string steam = "home/.local/share/Steam/";
    tree_.file(steam + "config/loginusers.vdf", kLoginUsers);
    tree_.file(steam + "userdata/" + kAccount + "/config/localconfig.vdf",
               local_config("apps", kApps));
    // A second account folder that the login list does not name. If it were read, CS2 could come
    // out with its 1 minute, or turn up where no figure is expected.
    tree_.file(steam + "userdata/22202/config/localconfig.vdf",
               local_config("apps", R"("730" { "Playtime" "1" })"));
    tree_.file(steam + "steamapps/appmanifest_730.acf",
               "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    tree_.file(steam + "steamapps/appmanifest_1172470.acf",
               "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    // A Steam in a Wine prefix with another account that played Apex longer.
    tree_.dir("home/.wine/drive_c");
    const std::string wine_steam = "home/.wine/drive_c/Program Files (x86)/Steam/";
    // 76561197960265829 - 76561197960265728 = 101, the userdata folder written next. The two
    // numbers have to change together.
    tree_.file(wine_steam + "config/loginusers.vdf",
               R"("users" { "76561197960265829" { "MostRecent" "1" } })");
    // Apex has more minutes here (900 against 600) but an earlier last play (1698000000 against
    // 1699000000). The expected entry takes the larger of each, so it mixes both Steams.
    tree_.file(wine_steam + "userdata/101/config/localconfig.vdf",
               local_config("apps", R"("1172470" { "Playtime" "900" "LastPlayed" "1698000000" })"));
    tree_.file(wine_steam + "steamapps/appmanifest_1172470.acf",
               "\"AppState\"\n{\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    make_lutris_database(tree_.path("home/.local/share/lutris/pga.db"));
  }

  testing::TempTree tree_;
  std::string home_;
};

// Compared as exact text, so the order of entries and of keys counts: Steam's games come before
// those of Lutris. Lutris hours become minutes, 12.5 * 60 = 750 and 3 * 60 = 180, and a NULL last
// play becomes null.
const char* kExpected =
    R"([{"id":"cs2","source":"steam","minutes":24720,"last_played":1699990000},)"
    R"({"id":"apex","source":"steam","minutes":900,"last_played":1699000000},)"
    R"({"id":"lol","source":"lutris","minutes":750,"last_played":1699500000},)"
    R"({"id":"wow","source":"lutris","minutes":180,"last_played":null}])";

TEST_F(PlaytimeHome, SteamAndLutrisFiguresOfTheCatalogueGames) {
  FixedEnvironment env{{"HOME", home_}};
  EXPECT_EQ(read_launcher_playtime({}, env).dump(), kExpected);
}

TEST_F(PlaytimeHome, ThroughTheCommandOverTheProcessEnvironment) {
  const char* saved = getenv("HOME");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  std::string old_home = saved ? saved : "";
  setenv("HOME", home_.c_str(), 1);
  // If set on the machine running the test, these variables could lead the search away from the
  // fixture home.
  unsetenv("WINEPREFIX");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  HostSettings settings;
  CommandReply reply = run_command("read_launcher_playtime", nlohmann::json::object(),
                                   CommandContext{settings, nullptr, nullptr});
  // HOME is put back before the assertions, because a failing ASSERT_TRUE returns from the test at
  // once.
  if (saved) setenv("HOME", old_home.c_str(), 1);
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_EQ(reply.value.dump(), kExpected);
}

TEST_F(PlaytimeHome, MissingAndBrokenFilesGiveNothingFromThem) {
  // Unreadable sources: a database that is not SQLite, a localconfig that is a folder, a
  // login list naming nobody.
  tree_.file("home/.local/share/lutris/pga.db", "not a database");
  // The file has to go first so that a folder can take its name.
  std::filesystem::remove(
      tree_.path("home/.local/share/Steam/userdata/52079950/config/localconfig.vdf"));
  tree_.dir("home/.local/share/Steam/userdata/52079950/config/localconfig.vdf");
  tree_.file("home/.wine/drive_c/Program Files (x86)/Steam/config/loginusers.vdf", "\"users\" {}");
  FixedEnvironment env{{"HOME", home_}};
  // The empty list also shows that account 22202, whose file is still readable, does not stand in
  // for the broken one.
  EXPECT_EQ(read_launcher_playtime({}, env).dump(), "[]");
  FixedEnvironment nobody{{"HOME", tree_.dir("empty").string()}};
  EXPECT_EQ(read_launcher_playtime({}, nobody).dump(), "[]");
}

TEST_F(PlaytimeHome, ALutrisDatabaseThatNeverEndsEndsWithTheBudget) {
  // `games` as a view of Lutris' columns that recurses without end and matches no row.
  const auto db_path = tree_.path("home/.local/share/lutris/pga.db");
  // The fixture's database already has a table named games, which would clash with the view
  // created below.
  std::filesystem::remove(db_path);
  testing::write_sqlite_database(
      db_path,
      "CREATE VIEW games AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
      "SELECT 'x' AS slug, 'x' AS name, 1.0 AS playtime, NULL AS lastplayed, 0 AS installed "
      "FROM r;");
  FixedEnvironment env{{"HOME", home_}};
  platform::ScanLimits limits;
  limits.time = std::chrono::seconds(60);  // the step count ends it, not the clock
  limits.database_steps = 2000;
  const auto start = std::chrono::steady_clock::now();
  // Steam's figures, read before the database, are still the answer.
  EXPECT_EQ(read_launcher_playtime({}, env, limits).dump(),
            R"([{"id":"cs2","source":"steam","minutes":24720,"last_played":1699990000},)"
            R"({"id":"apex","source":"steam","minutes":900,"last_played":1699000000}])");
  // The bound is half the 60-second time limit, so a run ended by the clock instead of the step
  // count would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace zephion::scanners
