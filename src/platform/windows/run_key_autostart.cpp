// Autostart on Windows: a value of the per-user Run key, which the shell runs as a command
// line when the user signs in.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/autostart.h"
#include "platform/windows/registry_key.h"

namespace zephion::platform {

namespace {

const std::wstring kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::wstring kValueName = L"Zephion";
constexpr std::size_t kLongestCommand = 260;

// The program path in quotes, so spaces cannot split it. A quote inside it could end the
// quoting early and no escape exists for the program name, so such a path (which Windows
// itself does not allow) is refused, as are control characters.
std::wstring run_command(const std::filesystem::path& program, bool minimized) {
  if (!program.is_absolute()) {
    throw std::invalid_argument("the autostart entry needs an absolute program path");
  }
  const std::wstring path = program.wstring();
  for (wchar_t c : path) {
    if (c == L'"' || c < 0x20 || c == 0x7f) {
      throw std::invalid_argument("the program path holds a character no command line can quote");
    }
  }
  std::wstring command = L"\"" + path + L"\"";
  if (minimized) command += L" --minimized";
  // Run key command lines are limited to 260 characters: a longer one would never start.
  if (command.size() > kLongestCommand) {
    throw std::invalid_argument("the program path is too long for the Run key");
  }
  return command;
}

}  // namespace

void apply_autostart(const Environment&, const std::filesystem::path& program, bool enabled,
                     bool minimized) {
  if (!enabled) {
    // No key means no value to remove.
    if (auto key = windows::open_user_key(kRunKey, KEY_SET_VALUE)) {
      windows::delete_value(key.get(), kValueName);
    }
    return;
  }
  const std::wstring command = run_command(program, minimized);
  const auto key = windows::create_user_key(kRunKey, KEY_SET_VALUE);
  windows::set_string_value(key.get(), kValueName, command);
}

}  // namespace zephion::platform
