#pragma once
// This program's entry in what the system starts when the user signs in: present while the
// user wants Zephion to open with their session. An XDG Autostart entry on Linux
// (xdg_autostart.h), the per-user Run key on Windows (windows/run_key_autostart.cpp).
#include <filesystem>

#include "platform/environment.h"

namespace zephion::platform {

// Writes the entry that starts `program` (with --minimized when `minimized`), replacing any
// earlier one, or removes it when not `enabled` (nothing to do when there is none). Throws
// std::invalid_argument for a program path no entry can hold, std::runtime_error saying what
// failed otherwise.
void apply_autostart(const Environment& env, const std::filesystem::path& program, bool enabled,
                     bool minimized);

}  // namespace zephion::platform
