/*
 * Looks up variables and derives the two application data folders from them. Each folder function
 * asks the environment first and, outside Windows, otherwise composes a Windows-style path from
 * the user name. That path is only text: nothing here checks that the folder exists.
 */
#include "platform/environment.h"

#include <cstdlib>

#include "platform/utf8_text.h"
#if defined(_WIN32)
#include "platform/windows/wide_text.h"
#endif

namespace zephion::platform {
namespace {

std::optional<std::string> wine_user_folder(const Environment& env, const char* leaf) {
#if defined(_WIN32)
  (void)env;
  (void)leaf;
  return std::nullopt;
#else
  // Wine names the Windows profile after the Unix user.
  std::optional<std::string> user = env.get("USER");
  if (!user || user->empty()) user = env.get("LOGNAME");
  if (!user || user->empty()) return std::nullopt;
  return "C:\\users\\" + *user + "\\AppData\\" + leaf;
#endif
}

}  // namespace

std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
#if defined(_WIN32)
  // The narrow environment is in the ANSI code page; the wide one holds every name.
  auto wide_name = windows::widen(name);
  if (!wide_name) return std::nullopt;
  const wchar_t* wide_value = _wgetenv(wide_name->c_str());
  if (wide_value == nullptr) return std::nullopt;
  return windows::narrow(wide_value);
#else
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied at once, because a later change to the environment may invalidate the pointer from
  // getenv.
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
#endif
}

std::optional<std::string> FixedEnvironment::get(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end() || !is_valid_utf8(it->second)) return std::nullopt;
  return it->second;
}

std::optional<std::string> roaming_app_data(const Environment& env) {
  // A variable set to empty text still counts as set, so the Wine folder is tried only when get
  // returns nullopt.
  if (auto value = env.get("APPDATA")) return value;
  return wine_user_folder(env, "Roaming");
}

std::optional<std::string> local_app_data(const Environment& env) {
  if (auto value = env.get("LOCALAPPDATA")) return value;
  return wine_user_folder(env, "Local");
}

}  // namespace zephion::platform
