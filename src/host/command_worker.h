#pragma once
// One host thread that runs page commands one after another, off the UI thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zephion {

class CommandWorker {
 public:
  CommandWorker();
  ~CommandWorker();  // finishes the queued tasks, then joins
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  void post(std::function<void()> task);

  // Drops the queued tasks and takes no more; true when the running one (if any) has ended
  // by `deadline`. A task stuck past it is the caller's to deal with.
  bool stop(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;

  void loop();
};

}  // namespace zephion
