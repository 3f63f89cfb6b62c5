/*
 * Shows the tray indicator and turns clicks on its two menu entries into calls to the functions
 * the owner passed in. The constructor stores both callbacks, names the icon by folder and file
 * stem, then builds the menu and attaches it before the indicator goes active. The menu signals
 * carry a raw pointer to the heap-held state, so that state must outlive the menu.
 */
#include "shell/gtk_tray_icon.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "shell/gobject_ptr.h"

namespace zephion {

struct TrayIcon::Parts {
  std::function<void()> on_show, on_quit;
  GObjectPtr<AppIndicator> indicator;
  GtkWidget* menu = nullptr;  // sunk: the one reference is ours

  // The menu is destroyed here, while both callbacks still exist: members go only after this body
  // has run.
  ~Parts() {
    indicator.reset();
    if (menu) {
      gtk_widget_destroy(menu);
      g_object_unref(menu);
    }
  }

  static void on_show_item(GtkMenuItem*, gpointer self) { static_cast<Parts*>(self)->on_show(); }
  static void on_quit_item(GtkMenuItem*, gpointer self) { static_cast<Parts*>(self)->on_quit(); }
};

TrayIcon::TrayIcon(const TrayConfig& config, std::function<void()> on_show,
                   std::function<void()> on_quit)
    : parts_(std::make_unique<Parts>()) {
  parts_->on_show = std::move(on_show);
  parts_->on_quit = std::move(on_quit);
  // For /opt/app/icons/tray.png the search folder is /opt/app/icons and the icon name is "tray",
  // without the extension.
  const std::string dir = config.icon_file.parent_path().string();
  const std::string name = config.icon_file.stem().string();
  parts_->indicator.reset(app_indicator_new_with_path(
      config.id.c_str(), name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS, dir.c_str()));
  AppIndicator* indicator = parts_->indicator.get();
  app_indicator_set_title(indicator, config.title.c_str());
  app_indicator_set_icon_full(indicator, name.c_str(), config.title.c_str());

  parts_->menu = gtk_menu_new();
  // A new menu starts with a floating reference; sinking it makes it ours, matched by the unref in
  // the destructor.
  g_object_ref_sink(parts_->menu);
  GtkWidget* show = gtk_menu_item_new_with_label(config.show_label.c_str());
  GtkWidget* quit = gtk_menu_item_new_with_label(config.quit_label.c_str());
  g_signal_connect(show, "activate", G_CALLBACK(&Parts::on_show_item), parts_.get());
  g_signal_connect(quit, "activate", G_CALLBACK(&Parts::on_quit_item), parts_.get());
  gtk_menu_shell_append(GTK_MENU_SHELL(parts_->menu), show);
  gtk_menu_shell_append(GTK_MENU_SHELL(parts_->menu), quit);
  gtk_widget_show_all(parts_->menu);
  app_indicator_set_menu(indicator, GTK_MENU(parts_->menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
}

TrayIcon::~TrayIcon() = default;

}  // namespace zephion
