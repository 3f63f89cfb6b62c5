/*
 * Runs posted tasks in order on one thread, with the queue and the stop flag shared under mutex_.
 */
#include "host/command_worker.h"

namespace zephion {

// The thread may enter loop at once, so thread_ is declared after the members loop uses.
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
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void CommandWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Testing the queue rather than stopping_ lets the remaining tasks run before the thread
      // exits.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs unlocked, so a task can post to this worker and posters do not wait for it.
    task();
  }
}

}  // namespace zephion
