// Work handed to the UI thread runs there, inside its loop, and never on the poster's thread.
#include "shell/glib_ui_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zephion {
namespace {

TEST(UiThread, PostedWorkWaitsForTheLoopEvenWhenNoLoopRuns) {
  // No loop owns the default context here, so it could be taken by the posting thread:
  // the task must still wait for the loop's own thread.
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  std::thread poster([&] {
    post_to_ui_thread([&] {
      ran_on = std::this_thread::get_id();
      ran = true;
    });
  });
  poster.join();
  EXPECT_FALSE(ran.load());
  for (int i = 0; i < 100 && !ran; ++i) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(ran.load());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(UiThread, RunsInsideARunningLoopInOrder) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::vector<int> order;
  std::thread poster([&] {
    for (int i = 0; i < 5; ++i) post_to_ui_thread([&order, i] { order.push_back(i); });
    post_to_ui_thread([loop] { g_main_loop_quit(loop); });
  });
  g_main_loop_run(loop);
  poster.join();
  g_main_loop_unref(loop);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace zephion
