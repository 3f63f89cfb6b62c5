#!/usr/bin/python3
"""A StatusNotifierWatcher of the tests' own, on the session bus in DBUS_SESSION_BUS_ADDRESS.

Prints one JSON line per happening: {"ready"}, {"registered": {item properties}},
{"menu": [labels]}, {"clicked": label}, {"activated"}. Reads "click LABEL" lines on stdin and
sends the dbusmenu "clicked" event for that entry of the registered item's menu, and
"activate" lines, for a click on the icon itself.
"""
import json
import sys
import time

from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""
ITEM_PROPS = ["Id", "Title", "Status", "IconName", "IconThemePath", "IconAccessibleDesc", "Menu"]

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []  # (bus name, object path)
menu_entries = {}  # label -> id
loop = GLib.MainLoop()


def say(obj):
    print(json.dumps(obj), flush=True)


def call(name, path, iface, method, args, reply_type):
    return bus.call_sync(name, path, iface, method, args, GLib.VariantType(reply_type),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def describe_item(name, path):
    props = {}
    for prop in ITEM_PROPS:
        try:
            (value,) = call(name, path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", prop)), "(v)")
            props[prop] = value
        except GLib.Error:
            props[prop] = None
    say({"registered": props})
    if props.get("Menu"):
        _, layout = call(name, props["Menu"], "com.canonical.dbusmenu", "GetLayout",
                         GLib.Variant("(iias)", (0, -1, ["label"])), "(u(ia{sv}av))")
        labels = []
        for child in layout[2]:
            entry_id, entry_props, _ = child
            label = entry_props.get("label", "")
            menu_entries[label] = entry_id
            labels.append(label)
        say({"menu": labels})
    return props


def on_method(conn, sender, path, iface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        (service,) = params.unpack()
        item_path = service if service.startswith("/") else "/StatusNotifierItem"
        name = sender if service.startswith("/") else service
        invocation.return_value(None)
        items.append((name, item_path))
        GLib.idle_add(lambda: describe_item(name, item_path) and False)
    else:
        invocation.return_value(None)


def on_get_property(conn, sender, path, iface, prop):
    if prop == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [n + p for n, p in items])
    if prop == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    if prop == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def on_stdin(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command, _, label = line.strip().partition(" ")
    if command == "activate" and items:
        name, path = items[-1]
        bus.call_sync(name, path, "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (0, 0)),
                      None, Gio.DBusCallFlags.NONE, 5000, None)
        say({"activated": True})
    elif command == "click" and items and label in menu_entries:
        name, path = items[-1]
        (menu_path,) = call(name, path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")), "(v)")
        bus.call_sync(name, menu_path, "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (menu_entries[label], "clicked", GLib.Variant("i", 0),
                                              int(time.time()))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)
        say({"clicked": label})
    else:
        say({"error": "cannot " + line.strip()})
    return True


node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_method, on_get_property, None)


def on_name_acquired(*_):
    say({"ready": True})


Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                               on_name_acquired, None)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, on_stdin)
loop.run()
