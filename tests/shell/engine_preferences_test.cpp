/*
 * Checks that the hardware acceleration switch reads back from a folder's engine.conf as it was
 * last written, counts as on when the file is absent or holds garbage, and that writing into a
 * missing folder throws.
 */
#include "shell/engine_preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_tree.h"

namespace zephion {
namespace {

TEST(EnginePreferences, AccelerationIsOnUntilTurnedOffAndSurvivesARestart) {
  testing::TempTree tree;
  EXPECT_TRUE(read_hardware_acceleration(tree.root()));  // nothing kept yet
  write_hardware_acceleration(tree.root(), false);
  EXPECT_FALSE(read_hardware_acceleration(tree.root()));
  write_hardware_acceleration(tree.root(), true);
  EXPECT_TRUE(read_hardware_acceleration(tree.root()));
  // The value has to be compared without its trailing carriage return, or this line would not read
  // as off.
  tree.file("engine.conf", "hardware_acceleration=false\r\n");  // saved by a Windows editor
  EXPECT_FALSE(read_hardware_acceleration(tree.root()));
  tree.file("engine.conf", "garbage\n\x01\x02");
  EXPECT_TRUE(read_hardware_acceleration(tree.root()));
  EXPECT_THROW(write_hardware_acceleration(tree.path("missing/folder"), false), std::runtime_error);
}

}  // namespace
}  // namespace zephion
