#include "shell/glib_ui_thread.h"

#include <glib.h>

#include <memory>

namespace zephion {

void post_to_ui_thread(std::function<void()> fn) {
  using Task = std::function<void()>;
  auto boxed = std::make_unique<Task>(std::move(fn));
  // GLib owns the task until its destroy notify takes it back.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed.release(), [](gpointer data) { std::unique_ptr<Task>(static_cast<Task*>(data)); });
}

}  // namespace zephion
