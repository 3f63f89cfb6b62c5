/*
 * Answers which folder stands for a drive letter: an explicit override wins, then the Wine
 * prefix's dosdevices entry, then nothing. Letters are folded to upper case both when overrides
 * are stored and when they are looked up, so the two sides agree. Only drive C looks at the disk;
 * other answers are composed paths that may not exist.
 */
#include "platform/drive_map.h"

namespace zephion::platform {
namespace {

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

DriveMap::DriveMap(std::map<char, std::filesystem::path> overrides,
                   std::optional<std::filesystem::path> wine_prefix)
    : wine_prefix_(std::move(wine_prefix)) {
  // Keys that differ only in case share one entry. The source map runs in char order, so of 'C'
  // and 'c' the later 'c' wins.
  for (auto& [letter, folder] : overrides) overrides_[upper_letter(letter)] = std::move(folder);
}

DriveMap DriveMap::from_settings(const std::map<char, std::filesystem::path>& overrides,
                                 const Environment& env) {
  std::optional<std::filesystem::path> prefix;
  if (auto wine = env.get("WINEPREFIX"); wine && !wine->empty()) {
    prefix = *wine;
  } else if (auto home = env.get("HOME"); home && !home->empty()) {
    prefix = std::filesystem::path(*home) / ".wine";
  }
  return DriveMap(overrides, std::move(prefix));
}

std::optional<std::filesystem::path> DriveMap::folder(char letter) const {
  char upper = upper_letter(letter);
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  if (auto it = overrides_.find(upper); it != overrides_.end()) return it->second;
  if (!wine_prefix_) return std::nullopt;
  // Wine keeps one link per drive: dosdevices/c: -> ../drive_c, z: -> /.
  std::string link(1, static_cast<char>(upper - 'A' + 'a'));
  link += ':';
  std::filesystem::path device = *wine_prefix_ / "dosdevices" / link;
  // A prefix made by a launcher but never started by Wine has drive_c and no links yet.
  std::error_code ignored;
  // exists() follows links, so a c: link whose target is gone also counts as missing here.
  if (upper == 'C' && !std::filesystem::exists(device, ignored) &&
      std::filesystem::is_directory(*wine_prefix_ / "drive_c", ignored)) {
    return *wine_prefix_ / "drive_c";
  }
  return device;
}

}  // namespace zephion::platform
