/*
 * Maps lane names to worker threads created on demand, with one mutex guarding the map for
 * posting, stopping and teardown.
 */
#include "host/command_lanes.h"

namespace zephion {

CommandLanes::~CommandLanes() {
  std::map<std::string, std::unique_ptr<CommandWorker>> lanes;
  {
    std::lock_guard lock(mutex_);
    lanes.swap(lanes_);
  }
  lanes.clear();  // joins outside the lock: a finishing call may still post
}

bool CommandLanes::stop(std::chrono::steady_clock::time_point deadline) {
  std::lock_guard lock(mutex_);
  bool all = true;
  // The worker's stop comes first in the &&, so later lanes are still stopped after one misses the
  // deadline.
  for (auto& [name, worker] : lanes_) all = worker->stop(deadline) && all;
  return all;
}

void CommandLanes::post(const std::string& lane, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  auto& worker = lanes_[lane];
  if (!worker) worker = std::make_unique<CommandWorker>();
  worker->post(std::move(task));
}

}  // namespace zephion
