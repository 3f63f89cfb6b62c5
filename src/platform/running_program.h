#pragma once
// Where the running program's own file is, so that what starts it later (an autostart
// entry) starts this very build wherever it is installed.
#include <filesystem>

namespace zephion::platform {

// An absolute path. Throws std::runtime_error when the system cannot tell.
std::filesystem::path running_program();

}  // namespace zephion::platform
