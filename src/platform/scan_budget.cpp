#include "platform/scan_budget.h"

namespace zephion::platform {

ScanBudget::ScanBudget(ScanLimits limits)
    : limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.time) {}

bool ScanBudget::spent() {
  if (spent_.load(std::memory_order_relaxed)) return true;
  if (std::chrono::steady_clock::now() >= deadline_) stop();
  return spent_.load(std::memory_order_relaxed);
}

bool ScanBudget::charge(std::size_t& used, std::size_t limit, std::size_t count) {
  if (spent()) return false;
  if (count > limit - used) {
    used = limit;
    return false;
  }
  used += count;
  return true;
}

bool ScanBudget::take_file(std::size_t bytes) {
  return charge(files_, limits_.files, 1) && charge(bytes_, limits_.bytes, bytes);
}

bool ScanBudget::take_entries(std::size_t count) {
  return charge(entries_, limits_.entries, count);
}

bool ScanBudget::take_database_steps(std::size_t count) {
  return charge(steps_, limits_.database_steps, count);
}

}  // namespace zephion::platform
