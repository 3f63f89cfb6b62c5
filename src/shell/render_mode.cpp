/*
 * Looks for a directory entry whose name starts with renderD; a missing or unreadable directory
 * counts as having none.
 */
#include "shell/render_mode.h"

#include <system_error>

namespace zephion {

bool prefer_shared_memory_rendering(const std::filesystem::path& dri_dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri_dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return false;
  }
  return true;
}

}  // namespace zephion
