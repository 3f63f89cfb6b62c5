#pragma once
// Owns one open POSIX directory stream and closes it when dropped.

#include <dirent.h>

#include <memory>

namespace zephion::platform {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace zephion::platform
