#pragma once
// The operating system's name as its own release file gives it, for the About panel.
#include <string>

namespace zephion::platform {

// "Debian GNU/Linux 12 (bookworm)"; the kernel's name and release where the system names
// itself nowhere.
std::string operating_system_name();

}  // namespace zephion::platform
