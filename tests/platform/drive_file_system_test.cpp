// Windows-style paths over real folders: drive map, separators, letter case, links, reads.

#include "platform/drive_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_tree.h"

namespace zephion::platform {
namespace {

using testing::TempTree;

// Maps C and D to two folders of a temporary tree and leaves the Wine prefix empty, so only these
// drives exist. `tree_` has to stay declared before `fs_`: members are initialised in declaration
// order, and the constructor uses `tree_` to build the drive map.
class DriveFileSystemTest : public ::testing::Test {
 protected:
  DriveFileSystemTest() : fs_(DriveMap({{'C', tree_.dir("c")}, {'D', tree_.dir("d")}}, {})) {}
  TempTree tree_;
  DriveFileSystem fs_;
};

TEST_F(DriveFileSystemTest, PresenceMatchesComponentsLikeWindows) {
  tree_.dir("c/Program Files (x86)/Steam/steamapps");
  tree_.file("c/ProgramData/Riot Games/RiotClientInstalls.json", "{}");
  tree_.dir("d/SteamLibrary");
  // Letter case, either slash and a trailing separator make no difference, and `D:SteamLibrary` is
  // taken from the drive's root. `..` cancels the name before it without looking at the disk,
  // which is why `steamapps\x\..` is present although `x` does not exist. A file can't serve as a
  // folder, so a name below the JSON file is absent.
  struct Case {
    const char* path;
    bool present;
  } cases[] = {
      {"C:\\Program Files (x86)\\Steam", true},
      {"c:/program files (X86)/STEAM/SteamApps", true},
      {"C:\\Program Files (x86)\\Steam\\", true},
      {"C:\\ProgramData\\riot games\\riotclientinstalls.JSON", true},
      {"C:", true},
      {"D:SteamLibrary", true},
      {"D:\\SteamLibrary\\..\\..\\..\\SteamLibrary", true},  // ".." stops at the drive root
      {"C:\\Program Files\\Steam", false},
      {"E:\\Steam", false},            // unmapped drive
      {"Program Files (x86)", false},  // relative
      {"\\\\server\\share", false},
      {"C:\\Program Files (x86)\\Steam\\steamapps\\x\\..", true},
      {"C:\\ProgramData\\Riot Games\\RiotClientInstalls.json\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fs_.present(c.path), c.present) << c.path;
}

// Needs a host file system that tells `Steam` from `STEAM`. An exact match is tried first; only
// without one are folded names compared, and then the first in name order wins, so the result does
// not depend on the order in which the folder is read.
TEST_F(DriveFileSystemTest, NamesThatFoldAlikeResolveToTheFirstInNameOrder) {
  tree_.file("c/Steam/a.txt", "mixed");
  tree_.file("c/STEAM/a.txt", "upper");
  tree_.file("c/ß/a.txt", "sharp");
  EXPECT_EQ(fs_.read_text("C:\\steam\\A.TXT"), "upper");  // "STEAM" sorts before "Steam"
  EXPECT_EQ(fs_.read_text("C:\\Steam\\a.txt"), "mixed");  // an exact name is taken as it is
  // `ß` folds to `ss`, as does `SS`, so names of different length can match. Lower-casing letter
  // by letter would miss this.
  EXPECT_EQ(fs_.read_text("C:\\SS\\a.txt"), "sharp");     // full case folding
  EXPECT_EQ(fs_.read_text("C:\\stea\\a.txt"), std::nullopt);
}

// The limit is inclusive: ten bytes fit a limit of 10. Over the limit the result is nullopt and
// not the first nine bytes, so a caller never takes a cut text for a whole one.
TEST_F(DriveFileSystemTest, ReadsStopAtTheGivenSize) {
  tree_.file("c/ten.txt", "0123456789");
  EXPECT_EQ(fs_.read_text("C:\\ten.txt", 10), "0123456789");
  EXPECT_EQ(fs_.read_text("C:\\ten.txt", 9), std::nullopt);
}

TEST_F(DriveFileSystemTest, NulInAPathIsNeverPresent) {
  tree_.dir("c/Games");
  // Cut at the NUL the path would be "C:\Games", which exists.
  EXPECT_FALSE(fs_.present(std::string("C:\\Games\0\\x", 11)));
  // The length 9 counts the eight characters of `C:\Games` and the NUL. Without it the string
  // would be built only up to the NUL and would test an ordinary path.
  EXPECT_FALSE(fs_.read_text(std::string("C:\\Games\0", 9)).has_value());
}

TEST_F(DriveFileSystemTest, LinksCountByTheirTarget) {
  // The target lies outside the folder mapped to C, and the link is still followed.
  tree_.dir("elsewhere/Steam");
  tree_.link("c/Steam", tree_.path("elsewhere/Steam"));
  tree_.link("c/Dangling", tree_.path("nothing-here"));
  // The two links point at each other. Every kind of lookup has to come back with "absent" and not
  // follow them for ever.
  tree_.link("c/LoopA", tree_.path("c/LoopB"));
  tree_.link("c/LoopB", tree_.path("c/LoopA"));
  EXPECT_TRUE(fs_.present("C:\\steam"));
  EXPECT_FALSE(fs_.present("C:\\Dangling"));
  EXPECT_FALSE(fs_.present("C:\\LoopA"));
  EXPECT_FALSE(fs_.present("C:\\LoopA\\x"));
  EXPECT_FALSE(fs_.read_text("C:\\LoopA").has_value());
  EXPECT_FALSE(fs_.list("C:\\LoopA").has_value());
}

TEST_F(DriveFileSystemTest, NativePathsResolveOnTheirOwn) {
  auto steam = tree_.dir("home/.local/share/Steam/steamapps");
  EXPECT_TRUE(fs_.present(steam.string()));
  // A path starting with a slash bypasses the drive map, but it gets the same treatment otherwise:
  // the backslash separates names, and `steam\SteamApps` finds `Steam/steamapps`.
  EXPECT_TRUE(fs_.present(tree_.path("home").string() + "/.local/share/steam\\SteamApps"));
}

TEST_F(DriveFileSystemTest, ReadsWholeFilesOnlyWhenTheyAreUtf8Text) {
  tree_.file("c/ok.txt", "caf\xC3\xA9\r\nline 2");
  // The length is given because the first byte is a NUL. The byte 0xFF cannot occur in UTF-8, so
  // the file is refused.
  tree_.file("c/binary.bin", std::string("\x00\x01\xff\xfe", 4));
  tree_.file("c/empty.txt", "");
  tree_.dir("c/folder.item");
  EXPECT_EQ(fs_.read_text("C:\\OK.TXT"), "caf\xC3\xA9\r\nline 2");
  EXPECT_EQ(fs_.read_text("C:\\binary.bin"), std::nullopt);
  // An empty file is a successful read of an empty text, distinct from the nullopt given for a
  // folder or a missing file.
  EXPECT_EQ(fs_.read_text("C:\\empty.txt"), "");
  EXPECT_EQ(fs_.read_text("C:\\folder.item"), std::nullopt);
  EXPECT_EQ(fs_.read_text("C:\\missing.txt"), std::nullopt);
}

TEST_F(DriveFileSystemTest, FifosAndHugeFilesAreNotRead) {
  ASSERT_EQ(mkfifo(tree_.path("c/libraryfolders.vdf").c_str(), 0600), 0);
  // Would block forever if opened for a blocking read.
  EXPECT_EQ(fs_.read_text("C:\\libraryfolders.vdf"), std::nullopt);
  // Presence and readability are separate questions: the FIFO exists, though its content is never
  // fetched.
  EXPECT_TRUE(fs_.present("C:\\libraryfolders.vdf"));

  auto huge = tree_.file("c/huge.json");
  // One byte over kMaxTextFileBytes. Extending the file with truncate stores no data, so the test
  // needs hardly any disk space.
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);  // sparse
  EXPECT_EQ(fs_.read_text("C:\\huge.json"), std::nullopt);

  // A link to a device whose data never ends. A check of the reported size would not catch it,
  // since a character device has no such length.
  tree_.link("c/zero", "/dev/zero");
  EXPECT_EQ(fs_.read_text("C:\\zero"), std::nullopt);
}

TEST_F(DriveFileSystemTest, ListsFolderEntriesInNameOrder) {
  tree_.file("c/Manifests/b.item");
  tree_.file("c/Manifests/A.item");
  tree_.dir("c/Manifests/c");
  // The order is by character code, with upper case before lower case. Entries are bare names, and
  // folders appear among the files.
  EXPECT_EQ(fs_.list("C:\\manifests"), (std::vector<std::string>{"A.item", "b.item", "c"}));
  // Listing a file gives nullopt and not an empty list, so "not a folder" stays distinct from
  // "nothing inside".
  EXPECT_EQ(fs_.list("C:\\Manifests\\b.item"), std::nullopt);
  EXPECT_EQ(fs_.list("C:\\None"), std::nullopt);
}

TEST_F(DriveFileSystemTest, UnreadableFoldersCountAsAbsent) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  tree_.dir("c/Locked/Inner");
  // Mode 0 takes away both listing and entering. The exact spelling and the folded one are both
  // tried below, since the first needs only to enter the folder and the second has to list it.
  ASSERT_EQ(chmod(tree_.path("c/Locked").c_str(), 0), 0);
  EXPECT_FALSE(fs_.present("C:\\Locked\\Inner"));
  EXPECT_FALSE(fs_.present("C:\\locked\\inner"));
  EXPECT_EQ(fs_.list("C:\\Locked"), std::nullopt);
}

TEST(DriveFileSystemWine, DefaultDrivesFollowTheWinePrefixLinks) {
  TempTree tree;
  tree.dir("prefix/drive_c/users/ana/AppData/Roaming/.minecraft");
  // A relative link is resolved from the folder that holds it, so `../drive_c` leads from
  // `prefix/dosdevices` to `prefix/drive_c`. There is no `d:` link, and D is therefore unmapped.
  tree.link("prefix/dosdevices/c:", "../drive_c");
  DriveFileSystem fs(DriveMap({}, tree.path("prefix")));
  EXPECT_TRUE(fs.present("C:\\users\\ana\\AppData\\Roaming\\.minecraft"));
  EXPECT_FALSE(fs.present("D:\\"));
}

}  // namespace
}  // namespace zephion::platform
