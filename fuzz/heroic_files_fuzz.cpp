// Heroic's files: the installed lists (Epic, GOG), the per-game configs and config.json.
// Whatever they hold, the games read are the table's games with an Epic rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/game_table.h"
#include "platform/launcher_configs.h"
#include "scanners/heroic_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& id : zephion::scanners::heroic_installed_games(text)) {
    bool epic = false;
    for (const auto& game : zephion::catalogue::games()) {
      const auto& rule = game.epic;
      epic = epic || (id == game.id && (!rule.app_names.empty() || !rule.titles.empty() ||
                                        !rule.title_words.empty() || !rule.contains.empty()));
    }
    if (!epic) std::abort();
  }
  for (const auto& prefix : zephion::platform::heroic_game_prefixes(text)) {
    if (prefix.empty()) std::abort();
  }
  (void)zephion::platform::heroic_defaults(text);
  return 0;
}
