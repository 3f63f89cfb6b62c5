/*
 * Detects both games purely by probing known folders, with no file read. Each check stops at the
 * first folder that is present.
 */
#include "scanners/other/folder_checks.h"

namespace zephion::scanners {
namespace {

bool minecraft_present(platform::FileSystem& fs, const platform::Environment& env) {
  // The folder is used only after the optional is known to hold a value, so an unknown app data
  // folder skips this probe and the next ones still run.
  if (auto roaming = platform::roaming_app_data(env);
      roaming && fs.present(*roaming + "\\.minecraft")) {
    return true;
  }
  if (auto local = platform::local_app_data(env);
      local && fs.present(*local + "\\Packages\\Microsoft.4297127D64EC6_8wekyb3d8bbwe")) {
    return true;
  }
  return fs.present("C:\\Program Files (x86)\\Minecraft Launcher") ||
         fs.present("D:\\.minecraft") || fs.present("E:\\.minecraft");
}

bool wow_present(platform::FileSystem& fs) {
  // The `_retail_` subfolder is required; `D:\World of Warcraft` without it does not count.
  return fs.present("C:\\Program Files (x86)\\World of Warcraft\\_retail_") ||
         fs.present("D:\\World of Warcraft\\_retail_") ||
         fs.present("E:\\World of Warcraft\\_retail_") ||
         fs.present("D:\\Games\\World of Warcraft\\_retail_");
}

}  // namespace

std::vector<std::string> find_minecraft_and_wow(platform::FileSystem& fs,
                                                const platform::Environment& env) {
  std::vector<std::string> found;
  if (minecraft_present(fs, env)) found.emplace_back("minecraft");
  if (wow_present(fs)) found.emplace_back("wow");
  return found;
}

}  // namespace zephion::scanners
