// libraryfolders.vdf lines and the Steam library list.

#include <gtest/gtest.h>

#include "platform/drive_file_system.h"
#include "scanners/steam_libraries.h"
#include "temp_tree.h"

namespace zephion::scanners {
namespace {

TEST(LibraryFolderLines, TakesTheFourthQuotedPieceOfPathLines) {
  std::string vdf =
      "\"libraryfolders\"\r\n"
      "{\r\n"
      "\t\"0\"\r\n"
      "\t{\r\n"
      "\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\r\n"
      "\t\t\"label\"\t\t\"\"\r\n"
      "\t}\r\n"
      "\t\"path\"\t\t\"D:\\\\Games\\\\\\SteamLibrary\"\n"  // three backslashes -> two
      "\"path\" \"E:\\Steam\" \"ignored\"\n"
      "\"path\"\t\t\"no closing quote\n"  // four pieces, the folder runs to the end
      "\"path\" \"\n"                     // four pieces, the last one empty
      "\"path\"\n"                        // three pieces: skipped
      " \"paths\" \"F:\\x\"\n"            // begins with "paths": not the quoted word path
      "\xC2\xA0\"path\" \"F:\\nbsp\"\n"   // trimmed of Unicode white space
      "x \"path\" \"F:\\y\"\n"
      "\"PATH\" \"F:\\z\"";
  EXPECT_EQ(library_folder_lines(vdf),
            (std::vector<std::string>{"C:\\Program Files (x86)\\Steam", "D:\\Games\\\\SteamLibrary",
                                      "E:\\Steam", "no closing quote", "", "F:\\nbsp"}));
  EXPECT_TRUE(library_folder_lines("").empty());
  EXPECT_TRUE(library_folder_lines(std::string("\0\"path\"\"a\"\"b\"", 12)).empty());
}

TEST(SteamLibraryFolders, ListsEachFolderOnceInDiscoveryOrder) {
  testing::TempTree tree;
  tree.dir("c/Program Files/Steam");
  tree.dir("d/Lib");
  tree.dir("e/SteamLibrary");
  tree.file(
      "c/Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
      "\"path\" \"D:\\\\Lib\"\n\"path\" \"C:/Program Files/Steam/\"\n\"path\" \"D:\\\\Gone\"\n");
  tree.file("c/Program Files/Steam/steamapps/libraryfolders.vdf",
            "\"path\" \"D:/Lib\"\n\"path\" \"E:\\\\SteamLibrary\\\\\"\n");
  platform::DriveFileSystem fs(platform::DriveMap(
      {{'C', tree.path("c")}, {'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("f")}},
      {}));
  platform::FixedEnvironment env{};
  // Candidate 2 is the folder that candidate 1's file already listed, so it is not repeated;
  // D:\Gone is not present.
  EXPECT_EQ(steam_library_folders(fs, env),
            (std::vector<std::string>{"C:\\Program Files (x86)\\Steam", "D:\\Lib",
                                      "C:/Program Files/Steam/", "E:\\SteamLibrary\\"}));
}

TEST(SteamRootCandidates, AddsTheNativeSteamRootsAfterTheWindowsOnes) {
  auto roots = steam_root_candidates(platform::FixedEnvironment{{"HOME", "/home/ana/"}});
  ASSERT_EQ(roots.size(), 10u);
  EXPECT_EQ(roots[0], "C:\\Program Files (x86)\\Steam");
  EXPECT_EQ(roots[5], "E:\\Steam");
  EXPECT_EQ(roots[6], "/home/ana/.steam/steam");
  EXPECT_EQ(roots[7], "/home/ana/.local/share/Steam");
  EXPECT_EQ(roots[8], "/home/ana/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  EXPECT_EQ(roots[9], "/home/ana/.var/app/com.valvesoftware.Steam/data/Steam");
  EXPECT_EQ(steam_root_candidates(platform::FixedEnvironment{}).size(), 6u);
}

}  // namespace
}  // namespace zephion::scanners
