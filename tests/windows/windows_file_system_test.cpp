// The scanner's view of real Windows drives: letter case as NTFS, UTF-16 names, and only
// local drive paths.

#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/command_api.h"
#include "platform/drive_file_system.h"
#include "win_temp.h"

namespace zephion::platform {
namespace {

using testing::WinTempTree;

// Runs the Windows file system view against a temporary folder on a real drive. Each test builds a
// small tree, then asks about it through present, list or read_text, often in a different letter
// case from the one on disk. The last test goes one level up and checks that a game scan accepts
// an install hint spelled in another case.
TEST(WindowsFileSystem, FindsNamesWhateverTheirCase) {
  WinTempTree tree;
  tree.file("Riot Games/RiotClientInstalls.json", "{}");
  tree.dir("Program Files (x86)/Steam/steamapps");
  WindowsFileSystem fs;
  const std::string root = tree.text();
  // The explicit length in the NUL case keeps the text whole: ten characters of C:\Windows, the
  // NUL, then x make 12. Without it the string would stop at C:\Windows.
  struct Case {
    std::string path;
    bool present;
  } cases[] = {
      {root + "\\Riot Games\\RiotClientInstalls.json", true},
      {root + "\\RIOT GAMES\\riotclientinstalls.JSON", true},
      {root + "/program files (X86)/STEAM/SteamApps", true},
      {root + "\\Riot Games\\nothing.json", false},
      {root + "\\Riot Games\\RiotClientInstalls.json\\x", false},
      {"Riot Games", false},                       // relative
      {"\\\\127.0.0.1\\c$\\Windows", false},       // a share, never opened
      {"\\\\?\\" + root + "\\Riot Games", false},  // device namespace
      {std::string("C:\\Windows\0x", 12), false},  // NUL
  };
  for (const auto& c : cases) EXPECT_EQ(fs.present(c.path), c.present) << c.path;
  EXPECT_EQ(fs.read_text(root + "\\riot games\\RIOTCLIENTINSTALLS.json"), "{}");
}

TEST(WindowsFileSystem, ListsUnicodeNamesSortedAsUtf8) {
  WinTempTree tree;
  tree.dir("lib/Zeta");
  tree.dir("lib/Ärger");
  tree.file("lib/alpha.acf", "x");
  WindowsFileSystem fs;
  auto names = fs.list(tree.text() + "\\LIB");
  ASSERT_TRUE(names.has_value());
  // The order is by UTF-8 bytes, not by alphabet: Z is 0x5A, a is 0x61 and Ä starts with 0xC3.
  EXPECT_EQ(*names, (std::vector<std::string>{"Zeta", "alpha.acf", "Ärger"}));
  EXPECT_FALSE(fs.list(tree.text() + "\\missing").has_value());
  // Listing a file gives no value, just like a missing folder, rather than an empty list.
  EXPECT_FALSE(fs.list(tree.text() + "\\lib\\alpha.acf").has_value());
}

TEST(WindowsFileSystem, ReadsOnlyRegularUtf8FilesWithinTheLimit) {
  WinTempTree tree;
  tree.file("ok.vdf", "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Ünïcode\" } }");
  // The length is given because the third byte is NUL and would end the text early. 0xFF can never
  // occur in UTF-8, so the read is refused.
  tree.file("binary.vdf", std::string("\xff\xfe\x00\x01", 4));
  // One byte over the limit is the smallest size that must be refused.
  tree.file("huge.vdf", std::string(kMaxTextFileBytes + 1, 'a'));
  tree.dir("folder.vdf");
  WindowsFileSystem fs;
  const std::string root = tree.text();
  EXPECT_TRUE(fs.read_text(root + "\\ok.vdf").has_value());
  EXPECT_FALSE(fs.read_text(root + "\\binary.vdf").has_value());
  EXPECT_FALSE(fs.read_text(root + "\\huge.vdf").has_value());
  EXPECT_FALSE(fs.read_text(root + "\\folder.vdf").has_value());
  EXPECT_FALSE(fs.read_text("\\\\.\\NUL").has_value());
}

TEST(WindowsScan, InstallHintOnTheRealDriveCounts) {
  // The path differs in case from the folders on disk, as NTFS allows.
  WinTempTree tree;
  tree.file("Games/Minecraft Launcher/MinecraftLauncher.exe", "MZ");
  HostSettings settings;
  auto found = scan_installed_games(
      {{"minecraft", tree.text() + "\\games\\MINECRAFT LAUNCHER\\MinecraftLauncher.exe"}},
      settings);
  EXPECT_NE(std::find(found.begin(), found.end(), "minecraft"), found.end());
}

}  // namespace
}  // namespace zephion::platform
