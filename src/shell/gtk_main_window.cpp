/*
 * Wraps one GTK top-level window whose pointer, window_, is the state the methods share. The
 * "destroy" signal clears that pointer however the window goes, and the methods that act on the
 * window check it first, so calls made afterwards do nothing.
 */
#include "shell/gtk_main_window.h"

#include <utility>

#include "shell/gobject_ptr.h"

namespace zephion {

MainWindow::MainWindow(const WindowConfig& w, GtkWidget* content,
                       std::function<void()> on_destroyed, std::function<void()> on_first_frame)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      on_destroyed_(std::move(on_destroyed)),
      on_first_frame_(std::move(on_first_frame)) {
  GtkWindow* win = GTK_WINDOW(window_);
  gtk_window_set_title(win, w.title.c_str());
  gtk_window_set_default_size(win, w.width, w.height);
  gtk_window_set_decorated(win, w.decorations);
  gtk_window_set_resizable(win, w.resizable);
  GdkGeometry hints{};
  hints.min_width = w.min_width;
  hints.min_height = w.min_height;
  gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_widget_set_size_request(content, w.min_width, w.min_height);
  // The window's own background shows before the web view paints its first frame.
  char css[96];
  // The zero padding matters: 0x000a1f must become "#000a1f", since "#a1f" would be read as a
  // different, three-digit colour.
  g_snprintf(css, sizeof css, "window { background-color: #%06x; }", w.background_rgb);
  GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_),
                                 GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_container_add(GTK_CONTAINER(window_), content);
  g_signal_connect(window_, "destroy", G_CALLBACK(&MainWindow::on_destroy), this);
  // Connected only when there is a callback, which is why on_draw calls it without a check.
  if (on_first_frame_) g_signal_connect(window_, "draw", G_CALLBACK(&MainWindow::on_draw), this);
}

MainWindow::~MainWindow() { close(); }

void MainWindow::close() {
  // Destroying emits "destroy" before it returns, so on_destroy has cleared window_ by then and a
  // second close(), such as the destructor's, does nothing.
  if (window_) gtk_widget_destroy(window_);
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* s = static_cast<MainWindow*>(self);
  // Cleared before the callback, so code run from it already sees get() return null.
  s->window_ = nullptr;
  if (s->on_destroyed_) s->on_destroyed_();
}

gboolean MainWindow::on_draw(GtkWidget* widget, cairo_t*, gpointer self) {
  static_cast<MainWindow*>(self)->on_first_frame_();
  // Removes this handler after its first run, so later redraws do not report a first frame again.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&on_draw), self);
  // FALSE lets GTK go on and draw the window's content.
  return FALSE;
}

void MainWindow::show(bool minimized) {
  if (!window_) return;
  // Asked for before the window is mapped, so it starts minimised instead of appearing first.
  if (minimized) gtk_window_iconify(GTK_WINDOW(window_));
  gtk_widget_show_all(window_);
  if (!minimized) gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::present(const std::string& activation_token) {
  if (!window_) return;
  GtkWindow* win = GTK_WINDOW(window_);
  if (!activation_token.empty()) gtk_window_set_startup_id(win, activation_token.c_str());
  gtk_window_deiconify(win);
  gtk_widget_show(window_);
  gtk_window_present_with_time(win, GDK_CURRENT_TIME);
}

void MainWindow::hide() {
  if (window_) gtk_widget_hide(window_);
}

void MainWindow::iconify() {
  if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}

bool MainWindow::set_icon(std::span<const unsigned char> png) {
  if (!window_) return false;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* raw = nullptr;
  // Closing tells the loader the data is complete. It is tried only after a successful write, so
  // at most one of the two calls fills the error.
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &raw) &&
                       gdk_pixbuf_loader_close(loader.get(), &raw);
  GErrorPtr err(raw);
  // The pixbuf belongs to the loader; the window takes its own reference when it becomes the icon.
  GdkPixbuf* pixbuf = written ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) return false;
  gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
  return true;
}

}  // namespace zephion
