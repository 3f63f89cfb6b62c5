/*
 * Shows desktop notifications through the session bus without blocking the caller. The first one
 * starts a chain: get the bus, subscribe to the service's signals, ask for its capabilities, then
 * send whatever has queued up; later ones go out directly. Each reply ties the service's id to the
 * notification's screen, and a click looks the screen up by that id and passes it to on_click.
 */
#include "shell/gtk_notifier.h"

#include <gio/gio.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kDesktopEntry = "com.zephi.desktop";
}  // namespace

// Callbacks hold a raw pointer to this object, so it lives on the heap at a fixed address behind
// the notifier's unique_ptr.
struct DesktopNotifier::State {
  std::function<void(const std::string&)> on_click;
  GObjectPtr<GDBusConnection> bus;
  // Shared by each asynchronous call made here, so one cancel reaches them all.
  GObjectPtr<GCancellable> pending{g_cancellable_new()};
  guint action_signal = 0;
  guint closed_signal = 0;
  std::map<guint32, std::string> screens;  // shown notifications by the service's id
  bool markup = false;  // the service reads the body as markup, so text must be escaped

  ~State() {
    // Outstanding calls still run their callbacks after this object is gone, but with a cancelled
    // error, which they check before touching the state. Signal handlers have no such check, so
    // they are unsubscribed; an id of 0 means the subscription was never made.
    g_cancellable_cancel(pending.get());
    if (bus && action_signal) g_dbus_connection_signal_unsubscribe(bus.get(), action_signal);
    if (bus && closed_signal) g_dbus_connection_signal_unsubscribe(bus.get(), closed_signal);
  }

  // The bus and the service's capabilities are asked for without waiting (never on the UI
  // thread's time); notifications sent meanwhile wait for the answer.
  enum class Link { Unasked, Asking, Ready };
  // Moves forward only. Ready means the asking is over, not that it worked: without a bus the link
  // is Ready as well, and send() then returns at once.
  Link link = Link::Unasked;
  std::vector<DesktopNotification> waiting;

  void connect() {
    // Several notifications can arrive while the answer is pending; only the first starts the
    // request.
    if (link != Link::Unasked) return;
    link = Link::Asking;
    g_bus_get(G_BUS_TYPE_SESSION, pending.get(), &State::on_bus, this);
  }

  static bool cancelled(const GError* error) {
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &raw);
    GErrorPtr error(raw);
    // Must come before self is used, as the pointer is dangling once the call has been cancelled.
    if (cancelled(error.get())) return;  // the notifier is gone
    auto* s = static_cast<State*>(self);
    if (!connection) {
      // No session bus: nothing can be shown.
      s->link = Link::Ready;
      s->waiting.clear();
      return;
    }
    // Takes over the reference that g_bus_get_finish returned.
    s->bus.reset(connection);
    // Both subscriptions are in place before the first Notify goes out, so an early click or close
    // is not missed.
    s->action_signal = g_dbus_connection_signal_subscribe(
        connection, kService, kService, "ActionInvoked", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &State::on_action, s, nullptr);
    s->closed_signal = g_dbus_connection_signal_subscribe(
        connection, kService, kService, "NotificationClosed", kPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &State::on_closed, s, nullptr);
    // The 5000 ms limit keeps a silent service from holding the queue for good: a timeout also
    // ends in on_capabilities.
    g_dbus_connection_call(connection, kService, kPath, kService, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, s->pending.get(),
                           &State::on_capabilities, s);
  }

  static void on_capabilities(GObject* source, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    GVariant* caps = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
    GErrorPtr error(raw);
    if (cancelled(error.get())) return;
    auto* s = static_cast<State*>(self);
    // A failed call leaves markup false and still goes on to send the queue.
    if (caps) {
      GVariantIter* iter = nullptr;
      const gchar* cap = nullptr;
      g_variant_get(caps, "(as)", &iter);
      // "&s" borrows each string from caps instead of copying it, so caps is released only after
      // the loop.
      while (g_variant_iter_next(iter, "&s", &cap)) {
        if (g_strcmp0(cap, "body-markup") == 0) s->markup = true;
      }
      g_variant_iter_free(iter);
      g_variant_unref(caps);
    }
    s->link = Link::Ready;
    // Takes the queue out first, so the loop walks a list that nothing else can append to.
    auto queued = std::move(s->waiting);
    s->waiting.clear();
    for (const auto& n : queued) s->send(n);
  }

  void send(const DesktopNotification& n);

  // What the page sends is text; where the service reads markup, it stays text.
  std::string body_text(const std::string& body) const {
    if (!markup) return body;
    // For example, "R&D" is sent as "R&amp;D", which the service shows as "R&D" again.
    GCharPtr escaped(g_markup_escape_text(body.c_str(), -1));
    return escaped.get();
  }

  // Carries the screen from the Notify call to its reply, because the id it is stored under is
  // known only then.
  struct Sent {
    State* state;
    std::string screen;
  };

  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership before anything else, so the early return below frees it too.
    std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
    GErrorPtr error(raw);
    if (!reply) return;  // no service, or the notifier is gone (cancelled)
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // A reply means the call was not cancelled, so the state still exists here.
    sent->state->screens[id] = sent->screen;
  }

  static void on_action(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* params, gpointer self) {
    auto* s = static_cast<State*>(self);
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(params, "(u&s)", &id, &action);
    auto it = s->screens.find(id);
    // Ids that are not in the map are ignored, and "default" is the one action key that send()
    // offers.
    if (it == s->screens.end() || g_strcmp0(action, "default") != 0) return;
    // Copied because erasing the entry destroys its string. Erasing before the callback makes a
    // repeated signal for the same id do nothing.
    const std::string screen = it->second;
    s->screens.erase(it);
    if (s->on_click) s->on_click(screen);
  }

  static void on_closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* params, gpointer self) {
    guint32 id = 0, reason = 0;
    // The reason is unpacked only to match the signal's two-number format. Erasing an id that a
    // click has already removed is harmless.
    g_variant_get(params, "(uu)", &id, &reason);
    static_cast<State*>(self)->screens.erase(id);
  }
};

DesktopNotifier::DesktopNotifier(std::function<void(const std::string&)> on_click)
    : state_(std::make_unique<State>()) {
  state_->on_click = std::move(on_click);
}

// Defined here because unique_ptr needs the complete State type to delete it.
DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::State::send(const DesktopNotification& n) {
  if (!bus) return;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // The list holds pairs of key and label, so these two entries make one action.
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
  if (n.sound) {
    g_variant_builder_add(&hints, "{sv}", "sound-name",
                          g_variant_new_string("message-new-instant"));
  } else {
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  }
  const std::string body = body_text(n.body);
  // Consumes both builders, so they need no clearing. The 0 asks for a new notification instead of
  // replacing one, and -1 leaves the display time to the service.
  GVariant* args = g_variant_new("(susssasa{sv}i)", "Zephion", 0u, kDesktopEntry, n.title.c_str(),
                                 body.c_str(), &actions, &hints, -1);
  // The released Sent is freed by on_sent, which runs on success, failure and cancellation alike.
  g_dbus_connection_call(bus.get(), kService, kPath, kService, "Notify", args,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, pending.get(),
                         &State::on_sent,
                         std::make_unique<State::Sent>(Sent{this, n.screen}).release());
}

void DesktopNotifier::notify(const DesktopNotification& n) {
  if (state_->link == State::Link::Ready) {
    state_->send(n);
    return;
  }
  // Waits here until on_capabilities sends it, or on_bus drops it for lack of a bus.
  state_->waiting.push_back(n);
  state_->connect();
}

}  // namespace zephion
