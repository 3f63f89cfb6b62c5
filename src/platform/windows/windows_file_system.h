#pragma once
// FileSystem over this computer's own drives: Windows paths as they are, letter case as
// NTFS treats it (the system does the matching).

#include "platform/file_system.h"

namespace zephion::platform {

class WindowsFileSystem final : public FileSystem {
 public:
  bool present(std::string_view path) override;
  std::optional<std::string> read_text(std::string_view path, std::size_t max_bytes) override;
  using FileSystem::read_text;
  std::optional<std::vector<std::string>> list(std::string_view path) override;
};

}  // namespace zephion::platform
