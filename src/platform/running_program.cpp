#include "platform/running_program.h"

#include <stdexcept>
#include <system_error>

namespace zephion::platform {

std::filesystem::path running_program() {
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot tell where this program is: " + ec.message());
  return program;
}

}  // namespace zephion::platform
