#pragma once
// Which folder of this machine stands for each Windows drive letter.

#include <filesystem>
#include <map>
#include <optional>

#include "platform/environment.h"

namespace zephion::platform {

class DriveMap {
 public:
  // Explicit folders per letter; letters not listed fall back to `wine_prefix`'s
  // dosdevices links when a prefix is given.
  DriveMap(std::map<char, std::filesystem::path> overrides,
           std::optional<std::filesystem::path> wine_prefix);

  // Overrides from the settings, the rest from $WINEPREFIX, else ~/.wine.
  static DriveMap from_settings(const std::map<char, std::filesystem::path>& overrides,
                                const Environment& env);

  // The folder for a letter (either case), if the map has one.
  std::optional<std::filesystem::path> folder(char letter) const;

  const std::optional<std::filesystem::path>& wine_prefix() const { return wine_prefix_; }

 private:
  std::map<char, std::filesystem::path> overrides_;
  std::optional<std::filesystem::path> wine_prefix_;
};

}  // namespace zephion::platform
