#pragma once
// The settings file, $XDG_CONFIG_HOME/zephion/zephion.conf: a key file whose [zephion] group
// holds the same settings as the options, named as them without the dashes in front
// (api-url=..., data-dir=..., drive-C=...).
#include <filesystem>
#include <map>
#include <string>

namespace zephion {

using ConfigValues = std::map<std::string, std::string>;

// The [zephion] group's keys and values. A missing file, or one without the group, gives none;
// an unreadable or malformed file throws std::runtime_error naming it.
ConfigValues read_config_file(const std::filesystem::path& file);

}  // namespace zephion
