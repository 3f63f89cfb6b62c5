// The engine preference file on a real Windows folder: replaced in place on each change, read
// back whatever line ends an editor left.
#include "shell/engine_preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "win_temp.h"

namespace zephion {
namespace {

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowsEnginePreferences, EachChangeReplacesTheFileInAUnicodeDataFolder) {
  testing::WinTempTree tree;
  tree.dir("\xc3\x89mile\\Zephion");  // a profile folder named outside the ANSI code page
  const auto data_dir = tree.path("\xc3\x89mile\\Zephion");
  for (bool enabled : {false, true, false}) {
    write_hardware_acceleration(data_dir, enabled);
    EXPECT_EQ(read_hardware_acceleration(data_dir), enabled);
  }
  EXPECT_EQ(bytes_of(data_dir / "engine.conf"), "hardware_acceleration=false\n");
  EXPECT_FALSE(std::filesystem::exists(data_dir / "engine.conf.tmp"));
}

TEST(WindowsEnginePreferences, ReadsAFileSavedWithWindowsLineEnds) {
  testing::WinTempTree tree;
  tree.file("engine.conf", "hardware_acceleration=false\r\n");
  EXPECT_FALSE(read_hardware_acceleration(tree.path("")));
}

}  // namespace
}  // namespace zephion
