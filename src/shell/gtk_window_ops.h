#pragma once
// The page's window operations, on GTK.
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace zephion {

// Runs window operation `op`; {true, result} or {false, error text}. `direction` names the
// edge for start_resize_dragging ("North", ..., "SouthWest").
std::pair<bool, nlohmann::json> window_operation(GtkWindow* window, const std::string& op,
                                                 const std::string& direction);

}  // namespace zephion
