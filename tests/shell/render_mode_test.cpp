// The rendering choice follows whether the machine has a GPU render node.
#include "shell/render_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace zephion {
namespace {

namespace fs = std::filesystem;

TEST(RenderMode, SharedMemoryOnlyWithoutARenderNode) {
  const fs::path dri = fs::temp_directory_path() / ("zephion-dri-" + std::to_string(::getpid()));
  fs::remove_all(dri);
  EXPECT_TRUE(prefer_shared_memory_rendering(dri)) << "no /dev/dri at all";
  fs::create_directories(dri / "by-path");
  std::ofstream(dri / "card0") << "";
  EXPECT_TRUE(prefer_shared_memory_rendering(dri)) << "a display card alone renders nothing";
  std::ofstream(dri / "renderD128") << "";
  EXPECT_FALSE(prefer_shared_memory_rendering(dri));
  fs::remove_all(dri);
}

}  // namespace
}  // namespace zephion
