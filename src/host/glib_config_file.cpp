// The settings file through GLib's key file parser (the format of desktop entries).
#include <glib.h>

#include <memory>
#include <stdexcept>

#include "host/config_file.h"
#include "shell/gobject_ptr.h"

namespace zephion {

namespace {

constexpr const char* kGroup = "zephion";

struct KeyFileFree {
  void operator()(GKeyFile* f) const { g_key_file_free(f); }
};
struct StrvFree {
  void operator()(gchar** v) const { g_strfreev(v); }
};

}  // namespace

ConfigValues read_config_file(const std::filesystem::path& file) {
  std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
  GError* raw = nullptr;
  if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, &raw)) {
    GErrorPtr error(raw);
    if (g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT)) return {};
    throw std::runtime_error(file.string() + ": " + error->message);
  }
  ConfigValues values;
  if (!g_key_file_has_group(keys.get(), kGroup)) return values;
  std::unique_ptr<gchar*, StrvFree> names(
      g_key_file_get_keys(keys.get(), kGroup, nullptr, nullptr));
  for (gchar** name = names.get(); name && *name; ++name) {
    // get_string undoes the key file's escapes (\s, \n, \\) and refuses invalid UTF-8.
    GCharPtr value(g_key_file_get_string(keys.get(), kGroup, *name, &raw));
    if (!value) {
      GErrorPtr error(raw);
      throw std::runtime_error(file.string() + ": " + error->message);
    }
    values[*name] = value.get();
  }
  return values;
}

}  // namespace zephion
