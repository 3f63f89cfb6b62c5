#pragma once
// One window per data directory: the first launch holds a lock in the data directory and
// answers later launches on a local socket beside it; a later launch asks it to show its
// window and ends. Another data directory is another instance.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace zephion {

class SingleInstance {
 public:
  // Throws std::runtime_error when the lock file cannot be opened. The socket goes in
  // `runtime_dir`/zephion/ when that is a private folder ($XDG_RUNTIME_DIR), else beside
  // the lock.
  explicit SingleInstance(const std::filesystem::path& data_dir,
                          std::optional<std::filesystem::path> runtime_dir = std::nullopt);
  ~SingleInstance();  // stops serving; the lock goes with the process or this object
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process holds the data directory.
  bool primary() const { return primary_; }

  // Primary only: answers later launches from a thread of its own, calling `on_show` (on
  // that thread) for each with the activation token the launch brought (empty when none).
  // False when the socket could not be opened (later launches then cannot reach this one).
  // Peers of another user are refused.
  bool serve(std::function<void(const std::string& activation_token)> on_show);

  // Not primary: asks the running instance to show its window, handing it this launch's
  // activation token (the desktop's permission to raise a window; empty when none, and
  // dropped when it is no printable token of at most 256 bytes). True once it has answered.
  bool ask_to_show(std::chrono::milliseconds timeout,
                   const std::string& activation_token = {}) const;

 private:
  std::filesystem::path data_dir_;
  std::optional<std::filesystem::path> runtime_dir_;
  platform::UniqueFd lock_;
  bool primary_ = false;
  platform::UniqueFd listen_;
  platform::UniqueFd stop_read_, stop_write_;
  std::thread server_;

  void serve_loop(std::function<void(const std::string&)> on_show);
};

}  // namespace zephion
