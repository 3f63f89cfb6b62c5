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
#include "platform/scan_budget.h"

namespace zephion::platform {

// Keeps folder listings and the folders each path went through for its lifetime: make one
// per scan, not one per program. With a budget, every probe, listing and read is charged to
// it, and once it is spent every path reads as absent.
class DriveFileSystem final : public FileSystem {
 public:
  explicit DriveFileSystem(DriveMap drives, ScanBudget* budget = nullptr)
      : drives_(std::move(drives)), budget_(budget) {}

  bool present(std::string_view path) override;
  std::optional<std::string> read_text(std::string_view path, std::size_t max_bytes) override;
  using FileSystem::read_text;
  std::optional<std::vector<std::string>> list(std::string_view path) override;

  // The native path a Windows-style path stands for, if every component can be found
  // (the last one may be missing).
  std::optional<std::string> resolve(std::string_view path);

 private:
  // Folded name -> the first entry in name order with that folding; built once per folder so
  // that a lookup is one probe even in a folder of tens of thousands of entries.
  using FoldedIndex = std::unordered_map<std::string, std::string>;
  const std::optional<FoldedIndex>& folded_listing(const std::string& dir);
  std::optional<std::string> match_component(const std::string& dir, std::string_view name,
                                             bool last);

  bool may_probe() { return !budget_ || budget_->take_entries(1); }
  std::optional<std::vector<std::string>> list_folder(const std::string& dir);

  DriveMap drives_;
  ScanBudget* budget_;
  std::unordered_map<std::string, std::optional<FoldedIndex>> listings_;
  // Folder + NUL + component -> the folder it resolved to (nullopt: not there).
  std::unordered_map<std::string, std::optional<std::string>> folders_;
};

}  // namespace zephion::platform
