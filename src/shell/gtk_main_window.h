#pragma once
// The main window: a frameless top-level of the configured size around the web view, painted
// in the page's background colour before the page's first frame.
#include <gtk/gtk.h>

#include <functional>
#include <span>
#include <string>

#include "shell/shell.h"

namespace zephion {

class MainWindow {
 public:
  // Takes the floating `content`. `on_destroyed` runs once, when the window goes (closed, or
  // this object dropped); `on_first_frame`, when set, when it first draws.
  MainWindow(const WindowConfig& config, GtkWidget* content, std::function<void()> on_destroyed,
             std::function<void()> on_first_frame);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window is gone.
  GtkWindow* get() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
  // Destroys the window (which ends the program's loop through `on_destroyed`).
  void close();
  // Maps it; minimised first when `minimized`, otherwise raised.
  void show(bool minimized);
  // Un-minimises, shows and raises it; with a launch's activation token the compositor or
  // window manager lets it be raised as that launch's own (else it may only flash in the
  // task bar).
  void present(const std::string& activation_token);
  void hide();
  void iconify();
  // From encoded image bytes; false when they cannot be decoded or the window is gone.
  bool set_icon(std::span<const unsigned char> png);

 private:
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_draw(GtkWidget* widget, cairo_t*, gpointer self);

  GtkWidget* window_ = nullptr;
  std::function<void()> on_destroyed_;
  std::function<void()> on_first_frame_;
};

}  // namespace zephion
