#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/running_program.h"

namespace zephion::platform {

std::filesystem::path running_program() {
  // MAX_PATH is not a limit here: long paths come back whole once the buffer fits them.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) {
      const auto error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
      throw std::runtime_error("cannot tell where this program is: " + error.message());
    }
    if (n < size) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768) throw std::runtime_error("this program's path is too long");
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zephion::platform
