#pragma once
// Owns one kernel object handle (file, snapshot, ...) and closes it when dropped.
#include <windows.h>

#include <memory>

namespace zephion::platform {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace zephion::platform
