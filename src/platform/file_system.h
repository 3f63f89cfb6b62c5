#pragma once
// What the scanner reads from disk, addressed by Windows-style paths.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

// Files larger than this are not read whole. Launcher files are a few KiB; the cap keeps a
// corrupt multi-megabyte library file from turning into a million probes.
inline constexpr std::size_t kMaxTextFileBytes = 1024 * 1024;

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Metadata readable, following links; every error counts as absent.
  virtual bool present(std::string_view path) = 0;
  // The whole file as text; missing, not a regular file, larger than `max_bytes` or not
  // UTF-8 -> nullopt.
  virtual std::optional<std::string> read_text(std::string_view path, std::size_t max_bytes) = 0;
  std::optional<std::string> read_text(std::string_view path) {
    return read_text(path, kMaxTextFileBytes);
  }
  // Entry names of a folder, sorted by name; nullopt when it cannot be listed.
  virtual std::optional<std::vector<std::string>> list(std::string_view path) = 0;
};

}  // namespace zephion::platform
