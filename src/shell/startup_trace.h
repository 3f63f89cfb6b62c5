#pragma once
// The start-up benchmark's marks ("first_frame <epoch ms>", "first_render <epoch ms>"),
// appended one a line to the trace file when one is set.
#include <filesystem>
#include <optional>
#include <string>

namespace zephion {

class StartupTrace {
 public:
  explicit StartupTrace(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}
  bool enabled() const { return file_.has_value(); }
  void mark(const std::string& name, long long epoch_ms) const;

 private:
  std::optional<std::filesystem::path> file_;
};

}  // namespace zephion
