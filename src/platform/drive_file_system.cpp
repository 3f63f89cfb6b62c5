#include "platform/drive_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/unique_dir.h"
#include "platform/unique_fd.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace zephion::platform {
namespace {

// Entry names in name order; with a budget, a listing that outgrows it is given up.
std::optional<std::vector<std::string>> list_native(const std::string& dir, ScanBudget* budget) {
  UniqueDir handle(opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* entry = readdir(handle.get())) {
    if (budget && !budget->take_entries(1)) return std::nullopt;
    std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Name order, so results do not depend on the file system's hash order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string child(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace

const std::optional<DriveFileSystem::FoldedIndex>& DriveFileSystem::folded_listing(
    const std::string& dir) {
  auto it = listings_.find(dir);
  if (it != listings_.end()) return it->second;
  std::optional<FoldedIndex> entries;
  if (auto names = list_folder(dir)) {
    entries.emplace();
    entries->reserve(names->size());
    for (auto& name : *names) {
      // Names that are not UTF-8 can still be matched exactly, never by case. The listing is
      // sorted, so emplace keeps the first of several names that fold alike.
      if (is_valid_utf8(name)) entries->emplace(unicode_casefold(name), std::move(name));
    }
  }
  return listings_.emplace(dir, std::move(entries)).first->second;
}

std::optional<std::string> DriveFileSystem::match_component(const std::string& dir,
                                                            std::string_view name, bool last) {
  if (!may_probe()) return std::nullopt;
  struct stat st {};
  std::string exact = child(dir, name);
  if (lstat(exact.c_str(), &st) == 0) return std::string(name);
  if (errno != ENOENT) return std::nullopt;
  if (is_valid_utf8(name)) {
    const auto& listing = folded_listing(dir);
    if (listing) {
      auto found = listing->find(unicode_casefold(name));
      if (found != listing->end()) return found->second;
    }
  }
  // A missing last component still names a path (it just is not there).
  if (last) return std::string(name);
  return std::nullopt;
}

std::optional<std::string> DriveFileSystem::resolve(std::string_view path) {
  // Windows paths cannot hold NUL; a NUL would also cut the native path short.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  ParsedPath parsed = parse_path(path);
  std::string base;
  switch (parsed.root) {
    case ParsedPath::Root::kDrive: {
      auto folder = drives_.folder(parsed.drive);
      if (!folder) return std::nullopt;
      base = folder->string();
      break;
    }
    case ParsedPath::Root::kNative:
      base = "/";
      break;
    case ParsedPath::Root::kNone:
      return std::nullopt;
  }
  // ".." is resolved on the text, as Windows does, and stops at the drive root.
  std::vector<std::string_view> wanted;
  for (std::string_view component : parsed.components) {
    if (component != "..") {
      wanted.push_back(component);
    } else if (!wanted.empty()) {
      wanted.pop_back();
    }
  }
  std::string dir = base;
  for (size_t i = 0; i < wanted.size(); ++i) {
    bool last = i + 1 == wanted.size();
    if (last) {
      auto matched = match_component(dir, wanted[i], true);
      if (!matched) return std::nullopt;
      return child(dir, *matched);
    }
    // Folders on the way are looked up once: a library's ten probes share their first parts.
    std::string key = dir;
    key += '\0';
    key += wanted[i];
    auto cached = folders_.find(key);
    if (cached == folders_.end()) {
      auto matched = match_component(dir, wanted[i], false);
      cached =
          folders_
              .emplace(std::move(key), matched ? std::optional(child(dir, *matched)) : std::nullopt)
              .first;
    }
    if (!cached->second) return std::nullopt;
    dir = *cached->second;
  }
  return dir;
}

bool DriveFileSystem::present(std::string_view path) {
  auto native = resolve(path);
  if (!native || !may_probe()) return false;
  struct stat st {};
  return stat(native->c_str(), &st) == 0;
}

std::optional<std::string> DriveFileSystem::read_text(std::string_view path,
                                                      std::size_t max_bytes) {
  auto native = resolve(path);
  if (!native) return std::nullopt;
  // Non-blocking open so a FIFO or device never stalls the scan; only regular files count.
  UniqueFd fd(open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) return std::nullopt;
  if (budget_ && !budget_->take_file(static_cast<std::size_t>(st.st_size))) return std::nullopt;
  std::string text;
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t used = 0;
  while (true) {
    if (used == text.size()) {
      if (text.size() > max_bytes) return std::nullopt;  // grew while reading
      text.resize(std::min(text.size() * 2, max_bytes + 1));
    }
    ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  if (used > max_bytes || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::vector<std::string>> DriveFileSystem::list(std::string_view path) {
  auto native = resolve(path);
  if (!native) return std::nullopt;
  return list_folder(*native);
}

std::optional<std::vector<std::string>> DriveFileSystem::list_folder(const std::string& dir) {
  if (budget_ && budget_->spent()) return std::nullopt;
  return list_native(dir, budget_);
}

}  // namespace zephion::platform
