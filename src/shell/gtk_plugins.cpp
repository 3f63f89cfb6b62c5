/*
 * Decodes image bytes into tightly packed RGBA and maps numbered base directories to Linux paths.
 * The two functions share no state, and both return nullopt when there is no usable answer.
 */
#include "shell/gtk_plugins.h"

#include <gtk/gtk.h>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace fs = std::filesystem;

std::optional<RgbaImage> decode_image_rgba(std::span<const std::uint8_t> bytes) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* raw = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw);
  GErrorPtr write_error(raw);
  // GLib expects the error slot to be null on entry, and the first error now belongs to
  // `write_error`.
  raw = nullptr;
  // The loader must be closed before its last reference goes, so this runs after a failed write
  // too. Closing also reports data that ended too early.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &raw);
  GErrorPtr close_error(raw);
  GdkPixbuf* decoded = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!decoded) return std::nullopt;
  // The loader lends its pixbuf, whereas gdk_pixbuf_add_alpha returns a new one. The extra
  // reference lets both branches hand over something the pointer may release.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_get_has_alpha(decoded)
                                   ? GDK_PIXBUF(g_object_ref(decoded))
                                   : gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
  // The copy below relies on four channels of one byte each.
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return std::nullopt;
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf.get()));
  image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf.get()));
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  // Widening before the multiplication matters: 40000 by 40000 pixels need 6,400,000,000 bytes,
  // which 32 bits cannot hold.
  image.rgba.reserve(std::size_t{image.width} * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Rows may end in padding, so the source advances by the stride while width times four bytes
    // are copied; an image 3 pixels wide gives 12 bytes per row.
    const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
    image.rgba.insert(image.rgba.end(), row, row + std::size_t{image.width} * 4);
  }
  return image;
}

// The numbers are the caller's contract, so existing cases must keep their values. Paths are
// returned without being created or checked for existence.
std::optional<fs::path> base_directory(std::uint32_t directory, const fs::path& data_dir,
                                       const std::string& identifier) {
  auto special = [](GUserDirectory d) -> std::optional<fs::path> {
    const char* dir = g_get_user_special_dir(d);
    // GLib returns null for a user directory that is not configured, and a path cannot be built
    // from null.
    if (!dir) return std::nullopt;
    return fs::path(dir);
  };
  switch (directory) {
    case 1:
      return special(G_USER_DIRECTORY_MUSIC);
    case 2:
      return fs::path(g_get_user_cache_dir());
    case 3:
      return fs::path(g_get_user_config_dir());
    case 4:
    case 5:
      return fs::path(g_get_user_data_dir());
    case 6:
      return special(G_USER_DIRECTORY_DOCUMENTS);
    case 7:
      return special(G_USER_DIRECTORY_DOWNLOAD);
    case 8:
      return special(G_USER_DIRECTORY_PICTURES);
    case 9:
      return special(G_USER_DIRECTORY_PUBLIC_SHARE);
    case 10:
      return special(G_USER_DIRECTORY_VIDEOS);
    case 11: {
      std::error_code ec;
      // The link leads to the running executable; the error code overload reports failure without
      // throwing.
      const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
      if (ec) return std::nullopt;
      return exe.parent_path();
    }
    case 12:
      return fs::path(g_get_tmp_dir());
    case 13:
      return fs::path(g_get_user_config_dir()) / identifier;
    case 14:
    case 15:
      return data_dir;
    case 16:
      return fs::path(g_get_user_cache_dir()) / identifier;
    case 17:
      return data_dir / "logs";
    case 18:
      return special(G_USER_DIRECTORY_DESKTOP);
    case 19: {
      const char* bin = g_getenv("XDG_BIN_HOME");
      // An empty variable counts as unset and falls back to `.local/bin` under the home folder.
      if (bin && *bin) return fs::path(bin);
      return fs::path(g_get_home_dir()) / ".local" / "bin";
    }
    case 20:
      return fs::path(g_get_user_data_dir()) / "fonts";
    case 21:
      return fs::path(g_get_home_dir());
    case 22:
      return fs::path(g_get_user_runtime_dir());
    case 23:
      return special(G_USER_DIRECTORY_TEMPLATES);
    default:
      return std::nullopt;
  }
}

}  // namespace zephion
