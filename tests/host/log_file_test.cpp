/*
 * Checks the log writer against real files in a temporary tree, and the folder and level lookups
 * against made-up environments. The log tests write through a LogFile and read the result back
 * with lines_of, in places while the writer is still open, so a line has to be in the file once
 * write returns. The folder tests pass env_of instead of the process environment, so the machine's
 * own variables can't change a result.
 */
#include "host/log_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop_dirs.h"
#include "temp_tree.h"

namespace zephion {
namespace {

// A file that can't be opened gives an empty vector, so a missing log shows up as a wrong line
// count.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(LogFile, OneLinePerCallWhateverTheMessageHolds) {
  testing::TempTree tree;
  const auto file = tree.path("state/zephion/zephion.log");
  LogFile log(file, LogLevel::Info);
  log.write(LogLevel::Info, "page:app", "Zephion Desktop booted");
  log.write(LogLevel::Debug, "page:app", "not kept without --verbose");
  log.write(LogLevel::Warn, "page:x", "forged\n2027-01-01T00:00:00.000Z ERROR [host] line\x1b[31m");
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" INFO [page:app] Zephion Desktop booted"), std::string::npos);
  // The time stamp differs on each run, so only the length is compared. It holds as long as the
  // stamp stays 24 characters wide.
  EXPECT_EQ(lines[0].size(),
            std::string("2027-01-01T00:00:00.000Z INFO [page:app] Zephion Desktop booted").size());
  EXPECT_NE(
      lines[1].find(" WARN [page:x] forged\\n2027-01-01T00:00:00.000Z ERROR [host] line\\x1b[31m"),
      std::string::npos);
}

TEST(LogFile, FullFileMovesAsideAndANewOneStarts) {
  testing::TempTree tree;
  const auto file = tree.path("zephion.log");
  {
    // Forty lines of about 45 bytes come to some 1,800 bytes, which passes the 1000-byte cap once.
    // The inner scope ends this writer before the file is measured and reopened.
    LogFile log(file, LogLevel::Debug, 1000);
    for (int i = 0; i < 40; ++i) log.write(LogLevel::Debug, "host", "line " + std::to_string(i));
  }
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
  EXPECT_LE(std::filesystem::file_size(tree.path("zephion.log.1")), 1000u);
  const auto newest = lines_of(file);
  ASSERT_FALSE(newest.empty());
  EXPECT_NE(newest.back().find("line 39"), std::string::npos);
  // A restart goes on where the file stands, and keeps to the cap.
  LogFile again(file, LogLevel::Debug, 1000);
  for (int i = 0; i < 40; ++i) again.write(LogLevel::Info, "host", "more " + std::to_string(i));
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
}

TEST(LogFile, LongMessagesAreCutAtACharacterAndUnwritableFilesAreNoOps) {
  testing::TempTree tree;
  const auto file = tree.path("zephion.log");
  LogFile log(file, LogLevel::Info);
  std::string long_text = "x";  // so that the cap falls inside a character
  for (int i = 0; i < 3000; ++i) long_text += "\xc3\xa9";  // é, two bytes each
  log.write(LogLevel::Error, "host", long_text);
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 4200u);
  // The last six bytes are the two of é and the four of " ...".
  EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "\xc3\xa9 ...");  // ends on a whole character

  // A plain file stands where the parent folder would go, so the folder can't be created.
  tree.file("blocked", "a file where the folder must be");
  LogFile nowhere(tree.path("blocked/zephion.log"), LogLevel::Info);
  nowhere.write(LogLevel::Error, "host", "dropped");  // no throw, no file
  LogFile unnamed({}, LogLevel::Info);
  unnamed.write(LogLevel::Error, "host", "dropped");
}

TEST(DesktopDirs, XdgFoldersThenHome) {
  EXPECT_EQ(state_dir(env_of({{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}})), "/s/zephion");
  // A relative XDG value is passed over and HOME is used.
  EXPECT_EQ(state_dir(env_of({{"XDG_STATE_HOME", "rel"}, {"HOME", "/h"}})),
            "/h/.local/state/zephion");
  EXPECT_EQ(cache_dir(env_of({{"XDG_CACHE_HOME", "/c"}})), "/c/zephion");
  EXPECT_EQ(cache_dir(env_of({{"HOME", "/h"}})), "/h/.cache/zephion");
  EXPECT_EQ(cache_dir(env_of({})), "");
  EXPECT_EQ(log_level_named("WARNING"), LogLevel::Warn);
  EXPECT_EQ(log_level_named("debug"), LogLevel::Debug);
  EXPECT_EQ(log_level_named("loud"), LogLevel::Info);
}

}  // namespace
}  // namespace zephion
