#!/usr/bin/python3
"""A desktop notification service of the tests' own (org.freedesktop.Notifications) on the
session bus in DBUS_SESSION_BUS_ADDRESS.

Prints one JSON line per happening: {"ready"}, {"notify": {"id", "app", "summary", "body",
"actions", "hints"}}. Reads "click ID" lines on stdin and emits ActionInvoked(ID, "default").
"""
import json
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
IFACE = "org.freedesktop.Notifications"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()
next_id = [1]


def say(obj):
    print(json.dumps(obj), flush=True)


def plain(value):
    return value if isinstance(value, (str, int, float, bool)) else str(value)


def on_method(conn, sender, path, iface, method, params, invocation):
    if method == "Notify":
        app, _, _, summary, body, actions, hints, _ = params.unpack()
        nid = next_id[0]
        next_id[0] += 1
        invocation.return_value(GLib.Variant("(u)", (nid,)))
        say({"notify": {"id": nid, "app": app, "summary": summary, "body": body,
                        "actions": list(actions), "hints": {k: plain(v) for k, v in hints.items()}}})
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup", "sound"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("tests", "zephion", "1", "1.2")))
    else:
        invocation.return_value(None)


def on_stdin(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command, _, arg = line.strip().partition(" ")
    if command == "click":
        bus.emit_signal(None, PATH, IFACE, "ActionInvoked", GLib.Variant("(us)", (int(arg), "default")))
        say({"clicked": int(arg)})
    return True


node = Gio.DBusNodeInfo.new_for_xml(XML)
bus.register_object(PATH, node.interfaces[0], on_method, None, None)
Gio.bus_own_name_on_connection(bus, IFACE, Gio.BusNameOwnerFlags.NONE, lambda *_: say({"ready": True}), None)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, on_stdin)
loop.run()
