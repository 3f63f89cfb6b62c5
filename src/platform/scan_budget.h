#pragma once
// One budget in time and work for a whole scan, shared by every step and every prefix.
// Work of a kind that is used up is refused from then on (a hostile database spends the
// database steps, not the reading of the prefixes found before it); once the time is up the
// whole file system reads as empty and the scan answers with what it has found. No launcher
// data on the disk can make a scan run for long.

#include <atomic>
#include <chrono>
#include <cstddef>

namespace zephion::platform {

struct ScanLimits {
  // A thousand used prefixes (registry files of megabytes each, 2 GB read) take about 1.2 s;
  // whatever is on the disk, a scan answers within about 2 s.
  std::chrono::milliseconds time{1700};
  std::size_t files = 50000;                 // files opened for reading
  std::size_t bytes = std::size_t{4} << 30;  // bytes read from them
  std::size_t entries = 2000000;             // folder entries listed, paths probed
  std::size_t database_steps = 20000;        // SQLite progress calls (1,000 ops each)
};

class ScanBudget {
 public:
  explicit ScanBudget(ScanLimits limits = {});
  ScanBudget(const ScanBudget&) = delete;
  ScanBudget& operator=(const ScanBudget&) = delete;

  // True once the time is up (or stop() was called); stays true.
  bool spent();
  // Each charges its work and answers whether it may go ahead: not once the time is up or
  // that kind of work is used up.
  bool take_file(std::size_t bytes);
  bool take_entries(std::size_t count);
  bool take_database_steps(std::size_t count);
  // Ends the scan from any thread.
  void stop() { spent_.store(true, std::memory_order_relaxed); }

  std::chrono::steady_clock::time_point deadline() const { return deadline_; }

 private:
  bool charge(std::size_t& used, std::size_t limit, std::size_t count);

  ScanLimits limits_;
  std::chrono::steady_clock::time_point deadline_;
  std::size_t files_ = 0, bytes_ = 0, entries_ = 0, steps_ = 0;
  std::atomic<bool> spent_{false};
};

}  // namespace zephion::platform
