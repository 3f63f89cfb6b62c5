// A Lutris game config (YAML): the prefix of its game section. Bottles needs no parser: its
// prefixes are the folders of its bottles folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/launcher_configs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto prefix = zephion::platform::lutris_game_prefix(text);
  if (prefix && prefix->empty()) std::abort();
  return 0;
}
