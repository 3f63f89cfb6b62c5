// The launchers' YAML: a Lutris game config's prefix and Bottles' custom bottles folder (the
// bottles themselves are folders, not parsed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/launcher_configs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto prefix = zephion::platform::lutris_game_prefix(text);
  if (prefix && prefix->empty()) std::abort();
  auto folder = zephion::platform::bottles_custom_folder(text);
  if (folder && folder->empty()) std::abort();
  return 0;
}
