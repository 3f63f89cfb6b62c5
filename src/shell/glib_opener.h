#pragma once
// Handing URLs and folders to the system (GIO's default handlers) or to a chosen program.
#include <optional>
#include <string>

namespace zephion {

// Hands `uri` to the system's default handler, or to `program` (its only argument) when set.
// Returns the error text on failure.
std::optional<std::string> open_with_system(const std::string& uri,
                                            const std::optional<std::string>& program);

// Opens the folder that holds `path`.
std::optional<std::string> reveal_in_folder(const std::string& path,
                                            const std::optional<std::string>& program);

}  // namespace zephion
