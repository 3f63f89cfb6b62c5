#pragma once
// The image names of the running processes, as a game would show them on Windows.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

class ProcessProvider {
 public:
  virtual ~ProcessProvider() = default;
  // One snapshot: a non-empty, valid UTF-8 image name per running process.
  virtual std::vector<std::string> image_names() = 0;
};

// Reads /proc (or another folder laid out like it).
class ProcProcessProvider final : public ProcessProvider {
 public:
  explicit ProcProcessProvider(std::filesystem::path proc_root = "/proc")
      : proc_root_(std::move(proc_root)) {}
  std::vector<std::string> image_names() override;

 private:
  std::filesystem::path proc_root_;
};

// Name given to a process when nothing about it can be read.
inline constexpr std::string_view kUnknownProcessName = "<unknown process>";

// The image name of one process from what /proc shows of it:
// - a Windows program under Wine or Proton keeps the Windows path in argv[0]
//   ("C:\Riot Games\...\League of Legends.exe"), so its file name is the image name;
// - otherwise the file name of the executable (/proc/PID/exe), else comm, else the file
//   name of argv[0], else kUnknownProcessName.
// Invalid UTF-8 becomes U+FFFD.
std::string choose_image_name(std::string_view argv0, std::optional<std::string_view> exe_target,
                              std::string_view comm);

}  // namespace zephion::platform
