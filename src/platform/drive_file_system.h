#pragma once
// FileSystem over this machine's folders: drive letters through a DriveMap, "/..." paths as
// they are, each component matched case-insensitively as on Windows.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace zephion::platform {

// Files larger than this are not read whole. Launcher files are a few KiB; the cap keeps a
// corrupt multi-megabyte library file from turning into a million probes.
inline constexpr std::size_t kMaxTextFileBytes = 1024 * 1024;

// Keeps folder listings for its lifetime: make one per scan, not one per program.
class DriveFileSystem final : public FileSystem {
 public:
  explicit DriveFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

  bool present(std::string_view path) override;
  std::optional<std::string> read_text(std::string_view path) override;
  std::optional<std::vector<std::string>> list(std::string_view path) override;

  // The native path a Windows-style path stands for, if every component can be found
  // (the last one may be missing).
  std::optional<std::string> resolve(std::string_view path);

 private:
  struct Entry {
    std::string folded;
    std::string name;
  };
  const std::optional<std::vector<Entry>>& folded_listing(const std::string& dir);
  std::optional<std::string> match_component(const std::string& dir, std::string_view name,
                                             bool last);

  DriveMap drives_;
  std::unordered_map<std::string, std::optional<std::vector<Entry>>> listings_;
};

}  // namespace zephion::platform
