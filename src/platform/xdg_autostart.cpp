/*
 * Turns autostart on or off by writing or removing a desktop entry in the user's autostart folder.
 * apply_autostart asks autostart_entry_path for the place and autostart_entry_text for the
 * content, which in turn escapes the program path with desktop_exec_argument. The text goes to a
 * temporary file first and is then renamed over the entry. Failures are thrown as exceptions.
 */
#include "platform/xdg_autostart.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace zephion::platform {

namespace {

constexpr std::string_view kEntryName = "com.zephi.desktop.desktop";

// An empty argument needs quotes too, or it would vanish from the command line.
bool needs_quotes(std::string_view arg) {
  if (arg.empty()) return true;
  for (char c : arg) {
    if (std::string_view(" \t\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::filesystem::path autostart_entry_path(const Environment& env) {
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
  if (auto xdg = env.get("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    config = *xdg;
  } else if (auto home = env.get("HOME"); home && !home->empty()) {
    config = std::filesystem::path(*home) / ".config";
  } else {
    throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME is set");
  }
  return config / "autostart" / kEntryName;
}

// Two layers of escaping are applied in turn. For the argument a$b the first gives "a\$b" with its
// quotes, and the second doubles the backslash to "a\\$b". A backslash in the argument therefore
// ends up as four.
std::string desktop_exec_argument(std::string_view arg) {
  std::string quoted;
  const bool quote = needs_quotes(arg);
  if (quote) quoted += '"';
  for (char c : arg) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      throw std::invalid_argument("a control character cannot stand in an Exec key");
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    if (c == '%') quoted += '%';  // field codes start with %
    quoted += c;
  }
  if (quote) quoted += '"';
  // The string-value escape applies on top of the quoting.
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string autostart_entry_text(const std::filesystem::path& program, bool minimized) {
  std::string exec = desktop_exec_argument(program.string());
  // Added after the escaping so that it stays a separate argument outside the quotes.
  if (minimized) exec += " --minimized";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Zephion\n"
         "Comment=Earn ZephiCoins while you play\n"
         "Icon=com.zephi.desktop\n"
         "Exec=" +
         exec +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

void apply_autostart(const Environment& env, const std::filesystem::path& program, bool enabled,
                     bool minimized) {
  const auto file = autostart_entry_path(env);
  std::error_code ec;
  if (!enabled) {
    // Removing a file that does not exist sets no error, so turning autostart off twice is fine.
    std::filesystem::remove(file, ec);
    if (ec) throw std::runtime_error("cannot remove " + file.string() + ": " + ec.message());
    return;
  }
  const std::string text = autostart_entry_text(program, minimized);
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec)
    throw std::runtime_error("cannot create " + file.parent_path().string() + ": " + ec.message());
  // The temporary file sits beside the entry, so the rename stays within one folder and readers do
  // not see a half-written entry.
  auto temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a write error such as a full disk may show only now;
    // the stream is tested afterwards.
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      throw std::runtime_error("cannot write " + temp.string());
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // A separate code keeps the rename error in ec for the message.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
  }
}

}  // namespace zephion::platform
