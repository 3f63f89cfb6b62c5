/*
 * Opens a URI with a chosen program or the desktop's default handler, and reports failure as text.
 * reveal_in_folder turns a path into its parent folder's URI and goes through the same route.
 */
#include "shell/glib_opener.h"

#include <gio/gio.h>

#include "shell/gobject_ptr.h"

namespace zephion {

std::optional<std::string> open_with_system(const std::string& uri,
                                            const std::optional<std::string>& program) {
  GError* raw = nullptr;
  if (program && !program->empty()) {
    const char* argv[] = {program->c_str(), uri.c_str(), nullptr};
    // The program starts without a shell, so the URI stays one argument, and PATH is not searched.
    // The call does not wait, so errors cover the launch and not the program's exit status.
    g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                  nullptr, &raw);
  } else {
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw);
  }
  GErrorPtr err(raw);
  if (err) return std::string(err->message);
  return std::nullopt;
}

std::optional<std::string> reveal_in_folder(const std::string& path,
                                            const std::optional<std::string>& program) {
  if (path.empty()) return "reveal_item_in_dir: missing path";
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  GError* raw = nullptr;
  // GLib demands an absolute path here: `a.txt` has the folder `.`, which yields an error and no
  // URI.
  GCharPtr uri(g_filename_to_uri(folder.get(), nullptr, &raw));
  GErrorPtr err(raw);
  if (!uri) return std::string(err ? err->message : "invalid path");
  return open_with_system(uri.get(), program);
}

}  // namespace zephion
