#pragma once
// The window-shell module's bytes, built into the executable.
#include <span>

namespace zephion {

std::span<const unsigned char> shell_module_image();

}  // namespace zephion
