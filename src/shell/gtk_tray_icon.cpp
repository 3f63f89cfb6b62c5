// The tray icon as a StatusNotifierItem of our own on the session bus, with its menu over
// com.canonical.dbusmenu: a click on the icon (Activate) shows the window, as its menu does.
#include "shell/gtk_tray_icon.h"

#include <gio/gio.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// Menu ids as the tray host sees them, and also indexes into Parts::actions. Id 0 is the menu's
// root in layout().
constexpr int kShowId = 1;
constexpr int kQuitId = 2;

// GDBus turns down calls that do not fit this description, so a change here needs a matching one
// in item_method or item_property.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconAccessibleDesc" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="NewTitle"/><signal name="NewIcon"/><signal name="NewStatus"><arg type="s"/></signal>
  </interface>
</node>)xml";

// The signatures here fix the format strings in menu_method. A menu node is (ia{sv}av): its id,
// its properties, and its children, each wrapped in a variant. The two entries stay the same for
// the icon's lifetime, so no update signal is sent.
constexpr const char* kMenuXml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
      <arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" direction="in"/><arg type="as" direction="in"/>
      <arg type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
      <arg type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/>
    </method>
    <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
    <method name="AboutToShowGroup">
      <arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ias)"/></signal>
    <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
    <signal name="ItemActivationRequested"><arg type="i"/><arg type="u"/></signal>
  </interface>
</node>)xml";

struct NodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, NodeInfoUnref>;

// Gives null when the XML does not parse. The error is only freed, and the constructor then stays
// off the bus.
NodeInfoPtr parse_node(const char* xml) {
  GError* raw = nullptr;
  NodeInfoPtr info(g_dbus_node_info_new_for_xml(xml, &raw));
  GErrorPtr error(raw);
  return info;
}

}  // namespace

// What the D-Bus callbacks work on. They get a bare pointer to it as user data, so it must keep
// its address and outlive every registration made with it.
struct TrayIcon::Parts {
  std::function<void()> on_show, on_quit;
  std::string id, title, show_label, quit_label, icon_name, icon_dir;
  // Empty until on_bus fills it in; on_watcher sends it to the watcher.
  std::string bus_name;
  GObjectPtr<GDBusConnection> bus;
  GObjectPtr<GCancellable> pending{g_cancellable_new()};
  NodeInfoPtr item_info = parse_node(kItemXml);
  NodeInfoPtr menu_info = parse_node(kMenuXml);
  // Zero means not registered or not watching, and the destructor skips it. That covers an icon
  // destroyed before the bus was reached.
  guint item_object = 0, menu_object = 0, name_owner = 0, watcher_watch = 0;
  // A menu choice runs from the main loop once its reply has gone; one pending run per entry.
  struct Action {
    Parts* parts = nullptr;
    int id = 0;
    guint source = 0;
  };
  // Three slots let ids 1 and 2 index the array directly. The idle source keeps a pointer to its
  // slot, so the slots must not move.
  std::array<Action, 3> actions{};

  // Everything that could still call back with this pointer is stopped here, while the members are
  // alive. Queued menu choices go first; cancelling then makes an unfinished g_bus_get end in
  // on_bus with no connection. The objects are unregistered last, while bus still holds its
  // reference.
  ~Parts() {
    for (auto& a : actions) {
      if (a.source) g_source_remove(a.source);
    }
    g_cancellable_cancel(pending.get());
    if (watcher_watch) g_bus_unwatch_name(watcher_watch);
    if (name_owner) g_bus_unown_name(name_owner);
    if (bus && item_object) g_dbus_connection_unregister_object(bus.get(), item_object);
    if (bus && menu_object) g_dbus_connection_unregister_object(bus.get(), menu_object);
  }

  // Any id but kShowId gives the quit label, so callers check the id first.
  const std::string& label_of(int id) const { return id == kShowId ? show_label : quit_label; }

  void run_later(int id) {
    // After the D-Bus reply is on its way: Quit ends the loop and this object with it.
    Action& a = actions[static_cast<std::size_t>(id)];
    // A choice already waiting absorbs further ones: two quick Activate calls show the window
    // once.
    if (a.source) return;
    a.parts = this;
    a.id = id;
    a.source = g_idle_add(
        [](gpointer data) -> gboolean {
          auto* action = static_cast<Action*>(data);
          // Cleared before the callback runs, so a new click can queue another run and the
          // destructor does not try to remove a source that has finished.
          action->source = 0;
          Parts* parts = action->parts;
          (action->id == kShowId ? parts->on_show : parts->on_quit)();
          return G_SOURCE_REMOVE;
        },
        &a);
  }

  // Builds one menu node with no children. The result is a floating reference, which a container
  // built around it takes over; a caller that does not pack it has to sink and release it.
  GVariant* entry(int id) const {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(label_of(id).c_str()));
    g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
    // The @ marks take ready-made values. The empty child list needs its element type spelled out,
    // as there is no child to infer it from.
    return g_variant_new("(i@a{sv}@av)", id, g_variant_builder_end(&props),
                         g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
  }

  // Builds the whole tree: root 0, then show (1) and quit (2), in the order they appear in the
  // menu.
  GVariant* layout() const {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    // Tells the host that the root has children to be shown as a menu.
    g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    // Children travel as av, so each node is wrapped in a variant, which also takes over the
    // floating reference from entry().
    std::array<GVariant*, 2> children{g_variant_new_variant(entry(kShowId)),
                                      g_variant_new_variant(entry(kQuitId))};
    return g_variant_new(
        "(i@a{sv}@av)", 0, g_variant_builder_end(&props),
        g_variant_new_array(G_VARIANT_TYPE_VARIANT, children.data(), children.size()));
  }

  // Answers reads of the item's properties. Each value's type has to match the one declared in
  // kItemXml, for instance an int32 for WindowId's "i".
  static GVariant* item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError**, gpointer self) {
    auto* p = static_cast<Parts*>(self);
    const std::string prop = name;
    if (prop == "Category") return g_variant_new_string("ApplicationStatus");
    if (prop == "Id") return g_variant_new_string(p->id.c_str());
    if (prop == "Title" || prop == "IconAccessibleDesc")
      return g_variant_new_string(p->title.c_str());
    if (prop == "Status") return g_variant_new_string("Active");
    if (prop == "WindowId") return g_variant_new_int32(0);
    // A name without folder or extension; the host looks it up with the help of IconThemePath
    // below.
    if (prop == "IconName") return g_variant_new_string(p->icon_name.c_str());
    if (prop == "IconThemePath") return g_variant_new_string(p->icon_dir.c_str());
    // No pixel data is offered, so the icon comes by name alone.
    if (prop == "IconPixmap") return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    if (prop == "AttentionIconName" || prop == "OverlayIconName") return g_variant_new_string("");
    if (prop == "ToolTip") {
      // The fields are icon name, icon pixels, title and text; only the title is filled.
      return g_variant_new("(s@a(iiay)ss)", "",
                           g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           p->title.c_str(), "");
    }
    // False tells the host that a primary click should call Activate instead of opening the menu.
    if (prop == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // Points the host to the object that on_bus registers with the menu interface.
    if (prop == "Menu") return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  // Every declared method gets an empty reply, since none has an out argument. ContextMenu and
  // Scroll end there, with no further effect.
  static void item_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                          gpointer self) {
    auto* p = static_cast<Parts*>(self);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // A click on the icon itself (primary or middle) brings the window back.
    if (g_strcmp0(method, "Activate") == 0 || g_strcmp0(method, "SecondaryActivate") == 0) {
      p->run_later(kShowId);
    }
  }

  static GVariant* menu_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError**, gpointer) {
    const std::string prop = name;
    if (prop == "Version") return g_variant_new_uint32(3);
    if (prop == "TextDirection") return g_variant_new_string("ltr");
    if (prop == "Status") return g_variant_new_string("normal");
    if (prop == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    return nullptr;
  }

  // Ids come from the bus and run_later uses them as an array index, so anything but 1 or 2 is
  // dropped here; a click on the root, id 0, does nothing.
  void clicked(int id) {
    if (id == kShowId || id == kQuitId) run_later(id);
  }

  // Every branch answers the invocation exactly once, as a caller left without a reply would wait
  // until it times out. Clicks are queued after the answer.
  static void menu_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                          gpointer self) {
    auto* p = static_cast<Parts*>(self);
    const std::string m = method;
    if (m == "GetLayout") {
      // The requested parent, depth and property names are not looked at: the full tree is sent
      // each time. The revision stays 1 because the layout does not change.
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(u@(ia{sv}av))", 1u, p->layout()));
    } else if (m == "GetGroupProperties") {
      GVariantIter* ids = nullptr;
      g_variant_get(params, "(aias)", &ids, nullptr);
      GVariantBuilder out;
      g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
      gint32 id = 0;
      while (ids && g_variant_iter_next(ids, "i", &id)) {
        // Ids without an entry are left out of the answer: a request for [0, 1, 9] returns the
        // properties of 1 alone.
        if (id != kShowId && id != kQuitId) continue;
        GVariant* e = p->entry(id);
        // Child 1 of the (id, properties, children) tuple is the property dictionary. It comes
        // with a reference of its own, and the builder adds another, so ours is released below.
        GVariant* props = g_variant_get_child_value(e, 1);
        g_variant_builder_add(&out, "(i@a{sv})", id, props);
        g_variant_unref(props);
        // The node was never packed into a container, so its floating reference is sunk and then
        // dropped to free it.
        g_variant_unref(g_variant_ref_sink(e));
      }
      if (ids) g_variant_iter_free(ids);
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
    } else if (m == "GetProperty") {
      gint32 id = 0;
      const gchar* name = nullptr;
      g_variant_get(params, "(i&s)", &id, &name);
      // The label is the one property served singly; any other name or id gets the error reply.
      if ((id == kShowId || id == kQuitId) && g_strcmp0(name, "label") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(v)", g_variant_new_string(p->label_of(id).c_str())));
      } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                   "no such property");
      }
    } else if (m == "Event") {
      gint32 id = 0;
      const gchar* event = nullptr;
      g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
      // Other events, such as hovering, are acknowledged and otherwise ignored.
      const bool click = g_strcmp0(event, "clicked") == 0;
      g_dbus_method_invocation_return_value(invocation, nullptr);
      if (click) p->clicked(id);
    } else if (m == "EventGroup") {
      GVariantIter* events = nullptr;
      g_variant_get(params, "(a(isvu))", &events);
      // Room for one click per entry; clicks beyond the second in a group are dropped.
      std::array<int, 2> clicks{0, 0};
      std::size_t n = 0;
      gint32 id = 0;
      const gchar* event = nullptr;
      while (events && g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
        // Only the ids are kept, as copies, so they outlast the iterator. From (1, "hovered") and
        // (2, "clicked"), clicks starts with 2 and n is 1.
        if (g_strcmp0(event, "clicked") == 0 && n < clicks.size()) clicks[n++] = id;
      }
      if (events) g_variant_iter_free(events);
      // The reply lists ids that were not found. It is always empty here, even when the group
      // named an unknown id.
      g_dbus_method_invocation_return_value(
          invocation,
          g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      for (std::size_t i = 0; i < n; ++i) p->clicked(clicks[i]);
    } else if (m == "AboutToShow") {
      // False means the menu needs no refresh before it opens, since the layout is fixed.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (m == "AboutToShowGroup") {
      // Two empty lists: no entry needs an update, and no id is reported as unknown.
      g_dbus_method_invocation_return_value(
          invocation,
          g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                        g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
    } else {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
    }
  }

  static void on_bus(GObject* source, GAsyncResult* result, gpointer self);

  // Every (re)start of a watcher gets the item announced again.
  static void on_watcher(GDBusConnection* connection, const gchar*, const gchar* owner,
                         gpointer self) {
    auto* p = static_cast<Parts*>(self);
    // Sent to the owner's unique name, so it reaches the watcher instance that has just appeared.
    // No callback is given, so a refusal or timeout goes unnoticed; the next watcher start brings
    // another attempt.
    g_dbus_connection_call(connection, owner, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", p->bus_name.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, p->pending.get(), nullptr,
                           nullptr);
  }
};

TrayIcon::TrayIcon(const TrayConfig& config, std::function<void()> on_show,
                   std::function<void()> on_quit)
    : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.on_show = std::move(on_show);
  p.on_quit = std::move(on_quit);
  p.id = config.id;
  p.title = config.title;
  p.show_label = config.show_label;
  p.quit_label = config.quit_label;
  // Splits the path for lookup by name: /opt/demo/icons/tray.png gives the name "tray" and the
  // folder "/opt/demo/icons".
  p.icon_name = config.icon_file.stem().string();
  p.icon_dir = config.icon_file.parent_path().string();
  // Without both descriptions there is nothing to register, so no bus is asked for and the object
  // stays inert.
  if (!p.item_info || !p.menu_info) return;
  // The session bus is reached without holding up the window's start.
  g_bus_get(G_BUS_TYPE_SESSION, p.pending.get(), &Parts::on_bus, &p);
}

// Finishes the setup once the bus is there. The order matters: objects first, then the name, then
// the watcher, because a watcher told of the item may start reading its properties at once.
void TrayIcon::Parts::on_bus(GObject*, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GDBusConnection* connection = g_bus_get_finish(result, &raw);
  GErrorPtr error(raw);
  if (!connection) return;  // no session bus (no tray icon), or the icon is gone (cancelled)
  Parts& p = *static_cast<Parts*>(self);
  // The finish call hands over a reference, which bus takes without adding one.
  p.bus.reset(connection);
  // The tables are static because they hold nothing of one icon; the instance arrives as user
  // data.
  static const GDBusInterfaceVTable item_vtable{
      &Parts::item_method, &Parts::item_property, nullptr, {}};
  static const GDBusInterfaceVTable menu_vtable{
      &Parts::menu_method, &Parts::menu_property, nullptr, {}};
  // interfaces[0] is the single interface each XML text declares. A failed registration returns 0,
  // which the destructor skips.
  p.item_object = g_dbus_connection_register_object(
      p.bus.get(), kItemPath, p.item_info->interfaces[0], &item_vtable, &p, nullptr, nullptr);
  p.menu_object = g_dbus_connection_register_object(
      p.bus.get(), kMenuPath, p.menu_info->interfaces[0], &menu_vtable, &p, nullptr, nullptr);
  // Must be set before the watch below starts, as on_watcher sends it. Process 4321 gets
  // org.kde.StatusNotifierItem-4321-1.
  p.bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  p.name_owner =
      g_bus_own_name_on_connection(p.bus.get(), p.bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                   nullptr, nullptr, nullptr, nullptr);
  // Also reports a watcher that is already running, so the first announcement and those after a
  // restart take the same path. No vanished handler is needed, as nothing is kept per watcher.
  p.watcher_watch =
      g_bus_watch_name_on_connection(p.bus.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     &Parts::on_watcher, nullptr, &p, nullptr);
}

TrayIcon::~TrayIcon() = default;

}  // namespace zephion
