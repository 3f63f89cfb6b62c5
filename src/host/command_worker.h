#pragma once
// One host thread that runs page commands one after another, off the UI thread.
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

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;

  void loop();
};

}  // namespace zephion
