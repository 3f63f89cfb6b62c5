#pragma once
// The desktop's autostart entry (XDG Autostart): a desktop entry file in the user's
// autostart folder, written whole by apply_autostart (autostart.h).
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/autostart.h"
#include "platform/environment.h"

namespace zephion::platform {

// $XDG_CONFIG_HOME/autostart/com.zephi.desktop.desktop, ~/.config when the variable is unset
// or not an absolute path.
std::filesystem::path autostart_entry_path(const Environment& env);

// One argument as a desktop entry's Exec key holds it (quoted where it must be, then escaped
// as a string value). Throws std::invalid_argument for text no Exec key can hold.
std::string desktop_exec_argument(std::string_view arg);

// The entry that starts `program`, with --minimized when `minimized`.
std::string autostart_entry_text(const std::filesystem::path& program, bool minimized);

}  // namespace zephion::platform
