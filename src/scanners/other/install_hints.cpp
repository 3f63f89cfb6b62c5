#include "scanners/launcher_checks.h"
#include "scanners/other/folder_checks.h"

namespace zephion::scanners {
namespace {

// The hint's text after its first two bytes, unless that cut falls inside a character.
std::optional<std::string_view> after_drive(const std::string& path) {
  if (path.size() > 2 && (static_cast<unsigned char>(path[2]) & 0xC0) == 0x80) return std::nullopt;
  return std::string_view(path).substr(2);
}

}  // namespace

void add_install_hints(const std::vector<GameInstallTarget>& targets, platform::FileSystem& fs,
                       GameIdList& result) {
  for (const auto& target : targets) {
    if (result.contains(target.id)) continue;
    if (fs.present(target.path)) {
      result.add(target.id);
      continue;
    }
    if (target.path.size() < 2) continue;
    auto rest = after_drive(target.path);
    if (!rest) continue;  // a hint that starts with a multi-byte character has no drive
    std::string_view own_drive = std::string_view(target.path).substr(0, 2);
    for (std::string_view drive : kScanDrives) {
      if (drive == own_drive) continue;
      if (fs.present(std::string(drive) + std::string(*rest))) {
        result.add(target.id);
        break;
      }
    }
  }
}

}  // namespace zephion::scanners
