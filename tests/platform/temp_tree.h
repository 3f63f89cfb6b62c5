#pragma once
// A temporary folder tree for file-system fixtures, removed when the object goes.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zephion::testing {

class TempTree {
 public:
  TempTree() : TempTree(std::filesystem::temp_directory_path()) {}
  // Under `base`, e.g. a memory file system for trees of tens of thousands of entries.
  explicit TempTree(const std::filesystem::path& base) {
    std::string pattern = (base / "zephion-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  // /dev/shm where it is a writable folder, else the temporary folder.
  static std::filesystem::path memory_base() {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) {
      return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& rel) const { return root_ / rel; }

  std::filesystem::path dir(const std::string& rel) const {
    std::filesystem::create_directories(path(rel));
    return path(rel);
  }
  std::filesystem::path file(const std::string& rel, const std::string& content = "") const {
    auto p = path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::filesystem::path link(const std::string& rel, const std::filesystem::path& target) const {
    auto p = path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::create_symlink(target, p);
    return p;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace zephion::testing
