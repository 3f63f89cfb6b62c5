// The reference of the idle benchmark: one URL in a plain WebKitGTK window, the engine's
// defaults untouched, 1280 x 820. SIGUSR1 hides the window, as the program's close to tray.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: %s URL\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  g_unix_signal_add(
      SIGUSR1,
      [](gpointer w) -> gboolean {
        gtk_widget_hide(GTK_WIDGET(w));
        return G_SOURCE_CONTINUE;
      },
      window);
  gtk_main();
  return 0;
}
