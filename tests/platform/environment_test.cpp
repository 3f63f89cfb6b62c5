// Environment variables and the Wine fallbacks for the Windows profile folders.

#include "platform/environment.h"

#include <gtest/gtest.h>

#include "platform/drive_map.h"

namespace zephion::platform {
namespace {

TEST(Environment, ProfileFoldersComeFromTheVariablesOrTheWineProfile) {
  // APPDATA and LOCALAPPDATA win over the user name: although USER is given too, both texts come
  // back unchanged and no path is built from "ana".
  FixedEnvironment set({{"APPDATA", "D:\\Profile\\Roaming"},
                        {"LOCALAPPDATA", "D:\\Profile\\Local"},
                        {"USER", "ana"}});
  EXPECT_EQ(roaming_app_data(set), "D:\\Profile\\Roaming");
  EXPECT_EQ(local_app_data(set), "D:\\Profile\\Local");

  FixedEnvironment unset({{"USER", "ana"}});
  EXPECT_EQ(roaming_app_data(unset), "C:\\users\\ana\\AppData\\Roaming");
  EXPECT_EQ(local_app_data(unset), "C:\\users\\ana\\AppData\\Local");

  // LOGNAME supplies the user name when USER is missing.
  FixedEnvironment logname({{"LOGNAME", "bo"}});
  EXPECT_EQ(roaming_app_data(logname), "C:\\users\\bo\\AppData\\Roaming");

  // Without any user name there is no fallback path to build, so the answer is empty rather than a
  // path with a gap in it.
  FixedEnvironment nobody({});
  EXPECT_EQ(roaming_app_data(nobody), std::nullopt);
}

TEST(Environment, ValueThatIsNotUnicodeCountsAsMissing) {
  // The byte 0xff occurs in no valid UTF-8 text, so get() reports the variable as absent, and that
  // is what sends roaming_app_data() on to the Wine profile.
  FixedEnvironment env({{"APPDATA", "C:\\\xff"}, {"USER", "ana"}});
  EXPECT_EQ(env.get("APPDATA"), std::nullopt);
  EXPECT_EQ(roaming_app_data(env), "C:\\users\\ana\\AppData\\Roaming");

  ::setenv("ZEPHION_TEST_NOT_UTF8", "a\xff", 1);
  ::setenv("ZEPHION_TEST_UTF8", "é", 1);
  ProcessEnvironment process;
  EXPECT_EQ(process.get("ZEPHION_TEST_NOT_UTF8"), std::nullopt);
  EXPECT_EQ(process.get("ZEPHION_TEST_UTF8"), "é");
  EXPECT_EQ(process.get("ZEPHION_TEST_NEVER_SET"), std::nullopt);
}

TEST(DriveMap, OverridesWinThenTheWinePrefix) {
  DriveMap from_prefix = DriveMap::from_settings(
      {{'D', "/mnt/games"}}, FixedEnvironment({{"WINEPREFIX", "/opt/prefix"}, {"HOME", "/h"}}));
  // Drive letters match in either case: the override is stored under 'D' and found with 'd'.
  EXPECT_EQ(from_prefix.folder('d'), std::filesystem::path("/mnt/games"));
  EXPECT_EQ(from_prefix.folder('C'), std::filesystem::path("/opt/prefix/dosdevices/c:"));

  // Without WINEPREFIX the prefix is .wine below HOME, and the letter is lower-cased for the
  // dosdevices entry, so 'E' gives e:.
  DriveMap from_home = DriveMap::from_settings({}, FixedEnvironment({{"HOME", "/h"}}));
  EXPECT_EQ(from_home.folder('E'), std::filesystem::path("/h/.wine/dosdevices/e:"));

  DriveMap none = DriveMap::from_settings({}, FixedEnvironment({}));
  EXPECT_EQ(none.folder('C'), std::nullopt);
  EXPECT_EQ(from_home.folder('1'), std::nullopt);
}

}  // namespace
}  // namespace zephion::platform
