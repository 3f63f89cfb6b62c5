/*
 * Asks GLib for the system's pretty name, falls back to uname's name and release, and gives plain
 * "Linux" if both fail.
 */
#include "platform/os_name.h"

#include <glib.h>
#include <sys/utsname.h>

#include <memory>

namespace zephion::platform {

std::string operating_system_name() {
  std::unique_ptr<gchar, decltype(&g_free)> pretty(g_get_os_info(G_OS_INFO_KEY_PRETTY_NAME),
                                                   &g_free);
  if (pretty && *pretty) return pretty.get();
  utsname u{};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
  return "Linux";
}

}  // namespace zephion::platform
