// Unicode helpers and Windows path text operations.

#include <gtest/gtest.h>

#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace zephion::platform {
namespace {

using namespace std::string_literals;

TEST(Utf8Text, LowerCasesBeyondAscii) {
  EXPECT_EQ(unicode_lower("League Of LEGENDS.EXE"), "league of legends.exe");
  // A capital sigma becomes ς at the end of a word and σ elsewhere, so mapping one character at a
  // time without its neighbours would fail here.
  EXPECT_EQ(unicode_lower("ÄÖÜ ΣΑΣ ДОТА"), "äöü σας дота");  // final sigma by context
  // NUL bytes do not end the text.
  EXPECT_EQ(unicode_lower("A\0É"s), "a\0é"s);
}

TEST(Utf8Text, InvalidSequencesBecomeReplacementCharacters) {
  EXPECT_FALSE(is_valid_utf8("ab\xff"));
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));  // a UTF-16 surrogate
  EXPECT_TRUE(is_valid_utf8("a\0b"s));
  // The literal is split because a hex escape takes in every hex digit that follows: "\xff2" would
  // be read as one number, not as a byte and the digit 2.
  EXPECT_EQ(to_valid_utf8("cs\xff"
                          "2.exe"),
            "cs\xEF\xBF\xBD"
            "2.exe");
  // Lower-casing repairs invalid bytes as well, so its result is valid UTF-8 even when the input
  // is not.
  EXPECT_EQ(unicode_lower("CS\xff"), "cs\xEF\xBF\xBD");
}

// One U+FFFD for each maximal ill-formed subpart, as standard lossy decoding does.
TEST(Utf8Text, EachInvalidSequenceBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  // How many replacements appear depends on how far the bytes could still begin a valid character.
  // E2 82 is a proper start, so the two share one. After E0 the next byte must be at least A0, so
  // in E0 80 AF the lead stands alone and each byte gets its own, three in all. F4 90 80 80 gives
  // four for the same reason, since F4 allows no more than 8F next.
  struct Case {
    const char* label;
    std::string in, out;
  } cases[] = {
      {"cut_off_three_byte",
       "a\xE2\x82"
       "b",
       "a" + r + "b"},
      {"cut_off_three_byte_at_end", "ab\xE2\x82", "ab" + r},
      {"cut_off_four_byte",
       "\xF0\x9F\x98"
       "x",
       r + "x"},
      {"cut_off_then_valid_lead", "\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},
      {"lone_continuations", "\x80\xBF", r + r},
      {"invalid_bytes", "\xFF\xFE", r + r},
      {"overlong_two_byte", "\xC0\xAF", r + r},
      {"overlong_three_byte", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"above_10ffff", "\xF4\x90\x80\x80", r + r + r + r},
      {"lead_followed_by_ascii",
       "\xC3"
       "A",
       r + "A"},
      {"valid_kept", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"nul_kept", std::string("a\0\xE2\x82", 4), std::string("a\0", 2) + r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.in), c.out) << c.label;
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8(c.in))) << c.label;
  }
  EXPECT_EQ(unicode_lower("X\xE2\x82"), "x" + r);
}

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
  // White space inside the text stays, a text of blanks alone becomes empty, and an invalid byte
  // is neither trimmed nor replaced: "x\xff " loses only its blank.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\t \"path\"\t\t\"x\"  ", "\"path\"\t\t\"x\""},
      {"\xC2\xA0\xE3\x80\x80x\xC2\x85", "x"},  // NBSP, ideographic space, NEL
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},      // zero-width space is not white space
      {"   ", ""},
      {"x\xff ", "x\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
}

TEST(WindowsPath, JoinInsertsOneBackslashUnlessAlreadySeparated) {
  // A base that already ends in either kind of slash gets no second separator, and an empty base
  // gets none at all, so "x" does not turn into a rooted path.
  EXPECT_EQ(join_path("C:\\Steam", "steamapps"), "C:\\Steam\\steamapps");
  EXPECT_EQ(join_path("D:\\SteamLibrary\\", "steamapps"), "D:\\SteamLibrary\\steamapps");
  EXPECT_EQ(join_path("/home/u/.steam/steam/", "steamapps"), "/home/u/.steam/steam/steamapps");
  EXPECT_EQ(join_path("", "x"), "x");
}

TEST(WindowsPath, SamePathComparesComponents) {
  // Comparing components makes repeated, trailing and mixed separators irrelevant, yet keeps
  // D:\Steam\Library apart from D:\SteamLibrary. C:Steam has no separator after its drive and so
  // differs from C:\Steam.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"D:\\SteamLibrary", "D:/SteamLibrary/", true},
      {"D:\\SteamLibrary", "D:\\\\SteamLibrary", true},
      {"D:\\SteamLibrary", "d:\\steamlibrary", false},  // letter case counts
      {"D:\\SteamLibrary", "E:\\SteamLibrary", false},
      {"D:\\Steam\\Library", "D:\\SteamLibrary", false},
      {"/home/u/Steam", "/home/u/Steam/", true},
      {"C:Steam", "C:\\Steam", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(WindowsPath, ParsesDriveNativeAndUnresolvablePaths) {
  // Both slashes separate, the "." component and the trailing separator leave nothing behind, and
  // the drive letter is returned as a capital.
  ParsedPath drive = parse_path("c:\\Program Files/.\\Steam\\");
  EXPECT_EQ(drive.root, ParsedPath::Root::kDrive);
  EXPECT_EQ(drive.drive, 'C');
  // The components are string views, which own no text; the literal parsed here lives as long as
  // the program.
  EXPECT_EQ(drive.components, (std::vector<std::string_view>{"Program Files", "Steam"}));
  EXPECT_EQ(parse_path("/home/u").root, ParsedPath::Root::kNative);
  // Network shares, relative names and the empty text have neither a drive nor a leading slash to
  // resolve from, so they all report kNone.
  EXPECT_EQ(parse_path("\\\\server\\share").root, ParsedPath::Root::kNone);
  EXPECT_EQ(parse_path("Riot Games").root, ParsedPath::Root::kNone);
  EXPECT_EQ(parse_path("").root, ParsedPath::Root::kNone);
  // The name starts after the last separator of either kind, here a forward slash that follows a
  // backslash.
  EXPECT_EQ(path_file_name("C:\\Riot Games/League of Legends.exe"), "League of Legends.exe");
}

}  // namespace
}  // namespace zephion::platform
