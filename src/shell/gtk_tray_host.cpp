/*
 * Follows the tray watcher on the session bus and reduces what it says to one yes or no. When the
 * watcher appears, the code subscribes to its host signal and then asks once whether a host is
 * already there. Both answers go through update(), which tells the listener when the combined
 * result flips. The callbacks hold a bare State pointer, so the destructor has to stop them.
 */
#include "shell/gtk_tray_host.h"

#include <gio/gio.h>

#include <utility>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace {
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
}  // namespace

struct TrayHostWatch::State {
  guint watch_id = 0;
  guint signal_id = 0;
  GObjectPtr<GDBusConnection> bus;
  GObjectPtr<GCancellable> pending{g_cancellable_new()};
  bool watcher_present = false;
  bool host_registered = false;
  std::function<void(bool)> on_change;

  bool hosted() const { return watcher_present && host_registered; }
  // A watcher appearing gives (true, false) and stays silent; a host registering gives (true,
  // true) and calls on_change(true); a second registration changes nothing; the watcher vanishing
  // gives (false, false) and calls on_change(false).
  void update(bool present, bool registered) {
    const bool before = hosted();
    watcher_present = present;
    host_registered = registered;
    if (on_change && hosted() != before) on_change(hosted());
  }

  ~State() {
    // Cancelling makes a reply still on its way finish with an error, so on_property returns
    // before it touches this State.
    g_cancellable_cancel(pending.get());
    if (signal_id && bus) g_dbus_connection_signal_unsubscribe(bus.get(), signal_id);
    if (watch_id) g_bus_unwatch_name(watch_id);
  }

  void forget_bus() {
    if (signal_id && bus) g_dbus_connection_signal_unsubscribe(bus.get(), signal_id);
    signal_id = 0;
    bus.reset();
  }

  static void on_appeared(GDBusConnection* connection, const gchar*, const gchar* owner,
                          gpointer self) {
    auto* s = static_cast<State*>(self);
    s->forget_bus();
    // A new owner starts without a known host, whatever the previous one had said.
    s->update(true, false);
    // The callback is only lent the connection; the reference keeps it for the later unsubscribe.
    s->bus.reset(G_DBUS_CONNECTION(g_object_ref(connection)));
    // Subscribe before asking, so that a host registering between the two steps is caught by the
    // signal. Both use the owner's unique name, which ties them to this one watcher process.
    s->signal_id = g_dbus_connection_signal_subscribe(
        connection, owner, kWatcherName, "StatusNotifierHostRegistered", kWatcherPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &State::on_host_registered, s, nullptr);
    g_dbus_connection_call(connection, owner, kWatcherPath, "org.freedesktop.DBus.Properties",
                           "Get",
                           g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, s->pending.get(),
                           &State::on_property, s);
  }

  static void on_vanished(GDBusConnection*, const gchar*, gpointer self) {
    auto* s = static_cast<State*>(self);
    s->forget_bus();
    s->update(false, false);
  }

  static void on_host_registered(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GVariant*, gpointer self) {
    auto* s = static_cast<State*>(self);
    s->update(s->watcher_present, true);
  }

  static void on_property(GObject* source, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
    GErrorPtr error(raw);
    if (!reply) return;  // cancelled (self may be gone) or no answer: keep what we know
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
        g_variant_get_boolean(value)) {
      auto* s = static_cast<State*>(self);
      s->update(s->watcher_present, true);
    }
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
  }
};

TrayHostWatch::TrayHostWatch(std::function<void(bool)> on_change)
    : state_(std::make_unique<State>()) {
  // Set before the watch starts, since its callbacks lead to on_change.
  state_->on_change = std::move(on_change);
  state_->watch_id =
      g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                       &State::on_appeared, &State::on_vanished, state_.get(), nullptr);
}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::hosted() const { return state_->hosted(); }

}  // namespace zephion
