#pragma once
// What the page decides about the web engine for the next start (the engine's acceleration
// is fixed once it runs), kept in a small file of the data folder.
#include <filesystem>

namespace zephion {

// data_dir/engine.conf; true when it is missing or unreadable.
bool read_hardware_acceleration(const std::filesystem::path& data_dir);

// Throws std::runtime_error when the file cannot be written.
void write_hardware_acceleration(const std::filesystem::path& data_dir, bool enabled);

}  // namespace zephion
