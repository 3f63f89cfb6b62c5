#pragma once
// The page's window operations and the link opener, on GTK.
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

// Hands `uri` to the system's default handler, or to `program` (its only argument) when set.
// Returns the error text on failure.
std::optional<std::string> open_with_system(const std::string& uri,
                                            const std::optional<std::string>& program);

// Opens the folder that holds `path`.
std::optional<std::string> reveal_in_folder(const std::string& path,
                                            const std::optional<std::string>& program);

}  // namespace zephion
