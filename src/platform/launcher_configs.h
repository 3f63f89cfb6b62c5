#pragma once
// The Wine prefixes named in the Linux game launchers' config texts.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

// A launcher's JSON file; values nested deeper than any launcher writes are dropped while
// parsing. Discarded (is_discarded()) when it is not JSON.
nlohmann::json parse_launcher_json(std::string_view text);

// The non-empty scalar under `keys` (mapping keys from the top) of a YAML text's first
// document; nesting deeper than any launcher writes is refused.
std::optional<std::string> yaml_text_at(std::string_view yml_text,
                                        std::initializer_list<std::string_view> keys);

// Lutris game config (games/<slug>.yml): the `prefix` of its top-level `game` section.
std::optional<std::string> lutris_game_prefix(std::string_view yml_text);

// Bottles' data.yml: the folder chosen for new bottles instead of its own, if any.
std::optional<std::string> bottles_custom_folder(std::string_view yml_text);

// Heroic per-game config (GamesConfig/<app>.json): each game's `winePrefix`, in file order.
std::vector<std::string> heroic_game_prefixes(std::string_view json_text);

// Heroic's config.json: the default settings' prefix, and the folder new prefixes go in.
struct HeroicDefaults {
  std::optional<std::string> wine_prefix;
  std::optional<std::string> prefix_folder;
};
HeroicDefaults heroic_defaults(std::string_view json_text);

}  // namespace zephion::platform
