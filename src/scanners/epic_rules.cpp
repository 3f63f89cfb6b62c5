/*
 * Matches a launcher record against the catalogue through the EpicRecord interface, so the same
 * rules serve every record format. Comparison is exact, which leaves letter case to the record.
 */
#include "scanners/epic_rules.h"

#include <algorithm>
#include <string>

#include "catalogue/game_table.h"

namespace zephion::scanners {
namespace {

bool any_of(catalogue::Names names, auto test) {
  return std::any_of(names.begin(), names.end(), test);
}

bool meets(const catalogue::EpicRule& rule, const EpicRecord& record) {
  // One hit in any of the four lists is enough, and a rule with empty lists matches nothing.
  return any_of(rule.app_names, [&](std::string_view n) { return record.app_is(n); }) ||
         any_of(rule.titles, [&](std::string_view n) { return record.title_is(n); }) ||
         any_of(rule.title_words,
                [&](std::string_view n) { return record.title_starts_with(n); }) ||
         any_of(rule.contains, [&](std::string_view n) { return record.contains(n); });
}

}  // namespace

void add_epic_games(const EpicRecord& record, GameIdList& found) {
  for (const auto& game : catalogue::games()) {
    if (meets(game.epic, record)) found.add(std::string(game.id));
  }
}

bool starts_with_words(std::string_view text, std::string_view words) {
  if (text.substr(0, words.size()) != words) return false;
  if (text.size() == words.size()) return true;
  // For the words "game one", "game one: gold" matches and "game one2" does not.
  char next = text[words.size()];
  return !((next >= 'a' && next <= 'z') || (next >= '0' && next <= '9'));
}

}  // namespace zephion::scanners
