#pragma once
// What the scanner reads from disk, addressed by Windows-style paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Metadata readable, following links; every error counts as absent.
  virtual bool present(std::string_view path) = 0;
  // The whole file as text; missing, not a regular file, too large or not UTF-8 -> nullopt.
  virtual std::optional<std::string> read_text(std::string_view path) = 0;
  // Entry names of a folder, sorted by name; nullopt when it cannot be listed.
  virtual std::optional<std::vector<std::string>> list(std::string_view path) = 0;
};

}  // namespace zephion::platform
