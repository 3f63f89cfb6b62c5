// Steam's libraryfolders.vdf text: the library paths read from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scanners/steam_libraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zephion::scanners::library_folder_lines(text);
  return 0;
}
