/*
 * Stores one on/off setting as a key=value line. A write fills a temporary file beside the real
 * one and renames it into place, so a failed write leaves the old setting readable.
 */
#include "shell/engine_preferences.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zephion {

namespace {
constexpr const char* kFile = "engine.conf";
constexpr const char* kKey = "hardware_acceleration=";
}  // namespace

bool read_hardware_acceleration(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / kFile);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // edited on Windows
    // The first line with the key decides, and only the exact text "false" turns it off: "False"
    // or an empty value reads as true.
    if (line.rfind(kKey, 0) == 0) return line.substr(std::string(kKey).size()) != "false";
  }
  return true;
}

void write_hardware_acceleration(const std::filesystem::path& data_dir, bool enabled) {
  const auto file = data_dir / kFile;
  auto temp = file;
  temp += ".tmp";
  {
    // Binary: the same bytes on every system.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << kKey << (enabled ? "true" : "false") << '\n';
    // Closing flushes, so a write error shows before the rename.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

}  // namespace zephion
