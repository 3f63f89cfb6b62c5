/*
 * Reads Heroic's installed lists through the Epic rules. Each JSON game becomes a HeroicRecord of
 * lower-cased members, add_epic_games turns it into catalogue ids, and the ids of the lists under
 * every config folder are merged in reading order without repeats.
 */
#include "scanners/heroic_library.h"

#include "platform/launcher_configs.h"
#include "platform/utf8_text.h"
#include "platform/wine_prefixes.h"
#include "scanners/epic_rules.h"
#include "scanners/game_id_list.h"

namespace zephion::scanners {
namespace {

using nlohmann::json;

std::string lower_member(const json& game, const char* key) {
  auto it = game.find(key);
  // A missing member and one of another type both read as empty, so odd entries cost a match and
  // not an exception.
  if (it == game.end() || !it->is_string()) return {};
  return platform::unicode_lower(it->get_ref<const std::string&>());
}

// One game of an installed list, known by its app name, title, install path and executable.
class HeroicRecord : public EpicRecord {
 public:
  explicit HeroicRecord(const json& game)
      : app_(lower_member(game, "app_name")), title_(lower_member(game, "title")) {
    // The second spelling is tried when the first gave nothing; this must come before text_ is
    // built from app_.
    if (app_.empty()) app_ = lower_member(game, "appName");
    // The newlines keep a searched text from matching across two members, such as the end of a
    // title and the start of a path.
    text_ = app_ + '\n' + title_ + '\n' + lower_member(game, "install_path") + '\n' +
            lower_member(game, "executable");
  }

  bool app_is(std::string_view name) const override { return app_ == name; }
  bool title_is(std::string_view title) const override { return title_ == title; }
  bool title_starts_with(std::string_view words) const override {
    return starts_with_words(title_, words);
  }
  bool contains(std::string_view text) const override {
    return text_.find(text) != std::string::npos;
  }

 private:
  std::string app_;
  std::string title_;
  std::string text_;
};

void add_game(const json& game, GameIdList& found) {
  // Non-object values are skipped here because the object form below passes every top-level
  // member, whatever its type.
  if (game.is_object()) add_epic_games(HeroicRecord(game), found);
}

}  // namespace

std::vector<std::string> heroic_installed_games(std::string_view json_text) {
  GameIdList found;
  json doc = platform::parse_launcher_json(json_text);
  if (!doc.is_object()) return {};
  auto installed = doc.find("installed");
  // Without an "installed" array the document itself is taken as a map of games.
  if (installed != doc.end() && installed->is_array()) {
    for (const auto& game : *installed) add_game(game, found);
  } else {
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
