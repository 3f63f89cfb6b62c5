/*
 * Turns Heroic's installed lists into catalogue ids. find_heroic_games reads both lists under each
 * config folder and passes the text to heroic_installed_games, which parses it and hands the
 * entries to add_game. An entry is matched in lower case, and the ids gather in a GameIdList in
 * the order they are found.
 */
#include "scanners/heroic_library.h"

#include "platform/launcher_configs.h"
#include "platform/utf8_text.h"
#include "platform/wine_prefixes.h"
#include "scanners/game_id_list.h"

namespace zephion::scanners {
namespace {

using nlohmann::json;

std::string lower_member(const json& game, const char* key) {
  auto it = game.find(key);
  if (it == game.end() || !it->is_string()) return {};
  return platform::unicode_lower(it->get_ref<const std::string&>());
}

// Matches a whole title or one followed by something other than a letter or digit. `grand theft
// auto v: premium` passes because of the colon, while `grand theft auto vi` fails on the `i`. The
// title must already be lower case.
bool is_title(const std::string& title, std::string_view name) {
  if (title.compare(0, name.size(), name) != 0) return false;
  if (title.size() == name.size()) return true;
  char next = title[name.size()];
  return !((next >= 'a' && next <= 'z') || (next >= '0' && next <= '9'));
}

void add_game(const json& game, GameIdList& found) {
  if (!game.is_object()) return;
  std::string app = lower_member(game, "app_name");
  if (app.empty()) app = lower_member(game, "appName");
  std::string title = lower_member(game, "title");
  // The line breaks keep a search word from matching across the end of one field and the start of
  // the next.
  std::string text = app + '\n' + title + '\n' + lower_member(game, "install_path") + '\n' +
                     lower_member(game, "executable");
  if (app == "fortnite" || title == "fortnite") found.add("fortnite");
  // Rocket League's Epic app name is "Sugar".
  if (app == "sugar" || text.find("rocketleague") != std::string::npos) found.add("rocketleague");
  if (text.find("grandtheftautov") != std::string::npos || is_title(title, "grand theft auto v")) {
    found.add("gtav");
  }
}

}  // namespace

std::vector<std::string> heroic_installed_games(std::string_view json_text) {
  GameIdList found;
  json doc = platform::parse_launcher_json(json_text);
  if (!doc.is_object()) return {};
  auto installed = doc.find("installed");
  if (installed != doc.end() && installed->is_array()) {
    for (const auto& game : *installed) add_game(game, found);
  } else {
    // The keys are ignored here, and add_game skips members that are not objects.
    for (const auto& [key, game] : doc.items()) add_game(game, found);
  }
  return found.take();
}

std::vector<std::string> find_heroic_games(platform::FileSystem& fs,
                                           const platform::Environment& env) {
  GameIdList found;
  for (const auto& root : platform::heroic_config_folders(env)) {
    for (const char* list :
         {"/legendaryConfig/legendary/installed.json", "/gog_store/installed.json"}) {
      if (auto text = fs.read_text(root + list)) found.add_all(heroic_installed_games(*text));
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
