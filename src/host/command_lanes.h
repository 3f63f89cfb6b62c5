#pragma once
// Page commands in lanes: each lane is a worker thread of its own that runs its calls in
// the order they came, so a slow call holds back only the calls of its own lane.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/command_worker.h"

namespace zephion {

class CommandLanes {
 public:
  CommandLanes() = default;
  ~CommandLanes();  // every lane finishes its queued calls, then joins
  CommandLanes(const CommandLanes&) = delete;
  CommandLanes& operator=(const CommandLanes&) = delete;

  // Queues `task` on the lane named `lane`, starting that lane's thread on first use.
  void post(const std::string& lane, std::function<void()> task);

  // Every lane drops its queued calls; true when all running ones have ended by `deadline`.
  bool stop(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<CommandWorker>> lanes_;
};

}  // namespace zephion
