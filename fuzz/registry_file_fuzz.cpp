// A Wine registry file (user.reg / system.reg): the Steam keys the scanner asks for, and a key
// and value name taken from the input's first line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using zephion::platform::registry_string;
  (void)registry_string(text, "Software\\Valve\\Steam", "SteamPath");
  (void)registry_string(text, "Software\\Wow6432Node\\Valve\\Steam", "InstallPath");
  std::string_view first = text.substr(0, text.find('\n'));
  std::string_view key = first.substr(0, first.find('|'));
  std::string_view name = first.size() > key.size() ? first.substr(key.size() + 1) : "";
  (void)registry_string(text, key, name);
  return 0;
}
