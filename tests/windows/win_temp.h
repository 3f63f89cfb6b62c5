#pragma once
// A temporary folder on the real C: drive, removed when the object goes.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace zephion::testing {

class WinTempTree {
 public:
  WinTempTree() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("zephion-" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
  }
  WinTempTree(const WinTempTree&) = delete;
  WinTempTree& operator=(const WinTempTree&) = delete;
  ~WinTempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The folder as a Windows path in UTF-8 ("C:\users\...\Temp\zephion-123").
  std::string text() const { return platform::windows::narrow(root_.wstring()); }
  std::filesystem::path path(const std::string& rel) const {
    return root_ / std::filesystem::u8path(rel);
  }
  void dir(const std::string& rel) const { std::filesystem::create_directories(path(rel)); }
  void file(const std::string& rel, const std::string& content) const {
    auto p = path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace zephion::testing
