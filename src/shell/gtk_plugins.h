#pragma once
// What the plugin areas need from GTK and GLib besides the window: image decoding and the
// user's folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "shell/plugin_router.h"

namespace zephion {

std::optional<RgbaImage> decode_image_rgba(std::span<const std::uint8_t> bytes);

// Base-directory numbers: 1 audio, 2 cache, 3 config, 4 data, 5 local data, 6 documents,
// 7 downloads, 8 pictures, 9 public, 10 videos, 11 resources, 12 temp, 13 app config,
// 14 app data, 15 app local data, 16 app cache, 17 app log, 18 desktop, 19 executables,
// 20 fonts, 21 home, 22 runtime, 23 templates. The app's data folders are `data_dir`.
std::optional<std::filesystem::path> base_directory(std::uint32_t directory,
                                                    const std::filesystem::path& data_dir,
                                                    const std::string& identifier);

}  // namespace zephion
