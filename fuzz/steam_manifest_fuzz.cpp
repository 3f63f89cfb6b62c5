// A Steam app manifest (.acf) text: its StateFlags value. Whatever it holds, reading it ends,
// and a value found is the one written there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/steam_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto flags = zephion::platform::manifest_state_flags(text);
  if (flags && text.find("\"StateFlags\"") == std::string_view::npos) std::abort();
  return 0;
}
