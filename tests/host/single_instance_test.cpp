// One instance per data directory: the lock, and a later launch reaching the first one.
#include "host/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "temp_tree.h"

namespace zephion {
namespace {

using std::chrono::milliseconds;

TEST(SingleInstance, OneHolderPerDataDirectoryUntilItEnds) {
  testing::TempTree tree;
  const auto dir = tree.root() / "data";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(tree.root() / "other");
  {
    SingleInstance first(dir);
    SingleInstance second(dir);
    SingleInstance elsewhere(tree.root() / "other");
    EXPECT_TRUE(first.primary());
    EXPECT_FALSE(second.primary());
    EXPECT_TRUE(elsewhere.primary());
  }
  EXPECT_TRUE(SingleInstance(dir).primary());
}

TEST(SingleInstance, LaterLaunchAsksTheFirstToShow) {
  testing::TempTree tree;
  // Both a short path (a socket file beside the lock) and one too long for a socket path.
  for (const auto& dir :
       {tree.root() / "d", tree.root() / std::string(120, 'x') / std::string(20, 'y')}) {
    std::filesystem::create_directories(dir);
    std::atomic_int shown{0};
    SingleInstance first(dir);
    ASSERT_TRUE(first.serve([&] { ++shown; }));
    SingleInstance later(dir);
    ASSERT_FALSE(later.primary());
    EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
    EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
    EXPECT_EQ(shown.load(), 2);
    EXPECT_FALSE(later.serve([] {}));  // only the holder serves
  }
}

TEST(SingleInstance, HolderThatDoesNotAnswerIsGivenUp) {
  testing::TempTree tree;
  SingleInstance first(tree.root());  // holds the lock, serves nothing
  SingleInstance later(tree.root());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(later.ask_to_show(milliseconds(300)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500));
}

}  // namespace
}  // namespace zephion
