/*
 * Appends one line per mark, reopening the file for each; without one, nothing.
 */
#include "shell/startup_trace.h"

#include <fstream>

namespace zephion {

void StartupTrace::mark(const std::string& name, long long epoch_ms) const {
  if (!file_) return;
  std::ofstream(*file_, std::ios::app) << name << ' ' << epoch_ms << '\n';
}

}  // namespace zephion
