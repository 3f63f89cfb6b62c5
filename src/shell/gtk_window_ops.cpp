/*
 * Maps an operation name and a direction string to GTK calls on one window and packs the outcome
 * as a success flag with JSON. Queries return their value at once; actions run in the if/else
 * chain and fall through to a shared success with a null value. An unknown operation or resize
 * direction yields false with an error text instead of throwing.
 */
#include "shell/gtk_window_ops.h"

#include <algorithm>
#include <array>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace {

using Result = std::pair<bool, nlohmann::json>;

// Matching ignores ASCII case, so "southwest" finds SouthWest. There is no partial match:
// "South-West" or an empty name gives nullopt.
std::optional<GdkWindowEdge> edge_named(const std::string& name) {
  static constexpr std::array<std::pair<const char*, GdkWindowEdge>, 8> edges{{
      {"North", GDK_WINDOW_EDGE_NORTH},
      {"South", GDK_WINDOW_EDGE_SOUTH},
      {"East", GDK_WINDOW_EDGE_EAST},
      {"West", GDK_WINDOW_EDGE_WEST},
      {"NorthEast", GDK_WINDOW_EDGE_NORTH_EAST},
      {"NorthWest", GDK_WINDOW_EDGE_NORTH_WEST},
      {"SouthEast", GDK_WINDOW_EDGE_SOUTH_EAST},
      {"SouthWest", GDK_WINDOW_EDGE_SOUTH_WEST},
  }};
  for (const auto& [n, edge] : edges) {
    if (g_ascii_strcasecmp(n, name.c_str()) == 0) return edge;
  }
  return std::nullopt;
}

// Pointer position in root coordinates, for move and resize loops begun without an event.
std::pair<int, int> pointer_position(GtkWindow* window) {
  // Without a seat or a pointer device the result stays at (0, 0).
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  int x = 0, y = 0;
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
    gdk_device_get_position(pointer, nullptr, &x, &y);
  }
  return {x, y};
}

void toggle_maximize(GtkWindow* window) {
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

// The GDK window exists only once the widget is realized; before that each state reads as false.
bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window));
  return w && (gdk_window_get_state(w) & state);
}

// The size with whatever the window manager draws around it (nothing for this frameless one).
nlohmann::json outer_size(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  int width = gtk_widget_get_allocated_width(widget);
  int height = gtk_widget_get_allocated_height(widget);
  if (GdkWindow* w = gtk_widget_get_window(widget)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(w, &frame);
    // Takes the larger of the two per axis: an 800x600 allocation in an 810x640 frame gives
    // 810x640. Before realization the allocation alone is reported.
    width = std::max(width, frame.width);
    height = std::max(height, frame.height);
  }
  return {{"width", width}, {"height", height}};
}

}  // namespace

Result window_operation(GtkWindow* window, const std::string& op, const std::string& direction) {
  GtkWidget* widget = GTK_WIDGET(window);
  // GTK answers with gboolean, which is an int; without the cast the JSON would hold 1 or 0
  // instead of true or false.
  if (op == "is_maximized") return {true, static_cast<bool>(gtk_window_is_maximized(window))};
  if (op == "is_minimized") return {true, has_state(window, GDK_WINDOW_STATE_ICONIFIED)};
  if (op == "is_fullscreen") return {true, has_state(window, GDK_WINDOW_STATE_FULLSCREEN)};
  if (op == "outer_size") return {true, outer_size(window)};
  if (op == "is_visible") return {true, static_cast<bool>(gtk_widget_get_visible(widget))};
  if (op == "is_focused") return {true, static_cast<bool>(gtk_window_is_active(window))};
  if (op == "is_decorated") return {true, static_cast<bool>(gtk_window_get_decorated(window))};
  if (op == "is_resizable") return {true, static_cast<bool>(gtk_window_get_resizable(window))};
  if (op == "title") {
    // GTK returns null when no title was set, and a JSON string can't be built from a null
    // pointer.
    const char* title = gtk_window_get_title(window);
    return {true, title ? title : ""};
  }
  if (op == "inner_size") {
    return {true,
            {{"width", gtk_widget_get_allocated_width(widget)},
             {"height", gtk_widget_get_allocated_height(widget)}}};
  }
  if (op == "scale_factor") return {true, gtk_widget_get_scale_factor(widget)};
  if (op == "minimize") {
    gtk_window_iconify(window);
  } else if (op == "unminimize") {
    gtk_window_deiconify(window);
  } else if (op == "maximize") {
    gtk_window_maximize(window);
  } else if (op == "unmaximize") {
    gtk_window_unmaximize(window);
  } else if (op == "toggle_maximize" || op == "internal_toggle_maximize") {
    toggle_maximize(window);
  } else if (op == "hide") {
    gtk_widget_hide(widget);
  } else if (op == "show") {
    gtk_widget_show(widget);
  } else if (op == "set_focus") {
    gtk_window_present(window);
  } else if (op == "close") {
    // Asks for closing as the window's close button would, so delete-event handlers still get
    // their say.
    gtk_window_close(window);
  } else if (op == "start_dragging") {
    auto [x, y] = pointer_position(window);
    // Button 1 is the primary button. The request comes from the page and not from a GTK event, so
    // position and time have to be supplied here.
    gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
  } else if (op == "start_resize_dragging") {
    auto edge = edge_named(direction);
    // Leaves before a drag begins, so a bad direction has no effect on the window.
    if (!edge) return {false, "unknown resize direction '" + direction + "'"};
    auto [x, y] = pointer_position(window);
    gtk_window_begin_resize_drag(window, *edge, 1, x, y, GDK_CURRENT_TIME);
  } else {
    return {false, "plugin:window|" + op + " not found"};
  }
  // Reached only by actions. Success means the request was made; the window manager may apply a
  // state change later, so a query right after it can still show the old state.
  return {true, nullptr};
}

}  // namespace zephion
