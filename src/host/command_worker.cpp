/*
 * Runs posted tasks in order on one thread; mutex_ guards the queue and both flags but is released
 * while a task runs, so posting never waits for a task.
 */
#include "host/command_worker.h"

namespace zephion {

CommandWorker::CommandWorker() : thread_([this] { loop(); }) {}

CommandWorker::~CommandWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CommandWorker::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool CommandWorker::stop(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  // With the queue emptied, the loop returns right after the running task.
  queue_.clear();
  wake_.notify_all();
  return idle_.wait_until(lock, deadline, [this] { return !busy_; });
}

void CommandWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping alone does not end the loop: tasks still queued at destruction run first.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    task();
    task = nullptr;  // what it holds goes before the worker counts as idle
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace zephion
