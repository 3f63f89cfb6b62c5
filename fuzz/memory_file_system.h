/*
 * Every path passes through key() before it touches the one sorted map, so a file added under one
 * spelling is found under another. Folders have no entries: present() and list() find them by
 * jumping to the first key that starts with the folder's path and a separator.
 */
#pragma once
// A file system held in memory for the fuzz targets: files by Windows path, folders implied
// by the files under them, lookups case-insensitive (ASCII) with / and \ alike.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/utf8_text.h"

namespace zephion::fuzzing {

class MemoryFileSystem final : public platform::FileSystem {
 public:
  void add_file(std::string_view path, std::string content) {
    files_[key(path)] = std::move(content);
  }

  using platform::FileSystem::read_text;

  bool present(std::string_view path) override {
    std::string k = key(path);
    if (files_.count(k)) return true;
    // The separator keeps C:\lib from matching C:\library\a.txt.
    auto it = files_.lower_bound(k + '\\');
    return it != files_.end() && it->first.rfind(k + '\\', 0) == 0;
  }

  std::optional<std::string> read_text(std::string_view path, size_t max_bytes) override {
    auto it = files_.find(key(path));
    // Oversized or non-UTF-8 content reads the same as a missing file.
    if (it == files_.end() || it->second.size() > max_bytes ||
        !platform::is_valid_utf8(it->second)) {
      return std::nullopt;
    }
    return it->second;
  }

  std::optional<std::vector<std::string>> list(std::string_view path) override {
    std::string prefix = key(path) + '\\';
    std::set<std::string> names;
    for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
      if (it->first.rfind(prefix, 0) != 0) break;
      std::string rest = it->first.substr(prefix.size());
      // Keeps only the next path component; the set merges files that share a subfolder. Names
      // come back in lower case.
      names.insert(rest.substr(0, rest.find('\\')));
    }
    if (names.empty()) return std::nullopt;
    return std::vector<std::string>(names.begin(), names.end());
  }

 private:
  static std::string key(std::string_view path) {
    std::string k(path);
    std::replace(k.begin(), k.end(), '/', '\\');
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return k;
  }

  std::map<std::string, std::string> files_;
};

}  // namespace zephion::fuzzing
