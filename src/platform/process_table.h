#pragma once
// The running processes for a watcher that asks every few seconds: each listing reads only
// the processes it has not seen, or that may still change their name.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephion::platform {

class ProcessTable {
 public:
  struct Process {
    pid_t pid;
    std::uint64_t serial;   // changes whenever the name or the process under the PID does
    std::string_view name;  // valid until the next refresh
  };

  // A process is read again at every refresh until it is `settle` old: a launcher script
  // that execs its game, or Wine naming its image, does so early.
  explicit ProcessTable(std::filesystem::path proc_root = "/proc",
                        std::chrono::seconds settle = std::chrono::seconds(15));

  // The live processes (zombies left out). Only the listing itself costs at every call.
  const std::vector<Process>& refresh();

  // Reads the process's stat again: false, and it leaves the listings, when it has ended,
  // is a zombie, or another process holds its PID now.
  bool confirm(pid_t pid);

  // How many processes the last refresh had to read.
  std::size_t last_reads() const { return last_reads_; }

 private:
  struct Known {
    ino_t inode = 0;  // of /proc/PID: a new one means a new process (or an evicted entry)
    std::uint64_t start_ticks = 0;  // 0 when unknown
    std::uint64_t serial = 0;
    std::uint64_t seen = 0;  // the refresh that last listed it
    bool live = false;       // false for a zombie
    bool settled = false;
    std::string name;
  };

  void classify(int proc_fd, std::string_view pid_text, ino_t inode, Known& known);

  std::filesystem::path proc_root_;
  std::uint64_t settle_ticks_;
  std::unordered_map<pid_t, Known> known_;
  std::vector<Process> processes_;
  std::uint64_t generation_ = 0;
  std::uint64_t next_serial_ = 1;
  std::size_t last_reads_ = 0;
};

}  // namespace zephion::platform
