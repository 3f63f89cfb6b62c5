// Page commands run one after another on one thread that is not the caller's.
#include "host/command_worker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace zephion {
namespace {

TEST(CommandWorker, RunsTasksInOrderOnOneOtherThread) {
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    CommandWorker worker;
    for (int i = 0; i < 50; ++i) {
      worker.post([&, i] {
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow first
        std::lock_guard lock(m);
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }  // the destructor finishes what was queued
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (const auto& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace zephion
