// League's local interface answering with arbitrary bodies. The input holds up to four
// bodies (gamestats, activeplayer, eventdata, playerlist) separated by a NUL byte; a missing one is
// a failed request. The record must always keep its fourteen keys and serialize.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "detection/league_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::array<std::optional<std::string>, 4> bodies;
  for (auto& body : bodies) {
    if (input.empty()) break;
    size_t cut = input.find('\0');
    body = std::string(input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }
  auto record = zephion::detection::league_record([&](std::string_view path) {
    if (path == "/liveclientdata/gamestats") return bodies[0];
    if (path == "/liveclientdata/activeplayer") return bodies[1];
    if (path == "/liveclientdata/eventdata") return bodies[2];
    if (path == "/liveclientdata/playerlist") return bodies[3];
    return std::optional<std::string>();
  });
  if (record.size() != 14) std::abort();
  (void)record.dump();  // throws on text the page could not take
  return 0;
}
