#pragma once
// The game table's Epic rules, applied to one launcher record: an Epic manifest or an entry
// of Heroic's installed lists. Each source answers the four questions in its own format.

#include <string_view>

#include "scanners/game_id_list.h"

namespace zephion::scanners {

// A record's lower-cased app name, title and text.
class EpicRecord {
 public:
  virtual ~EpicRecord() = default;
  virtual bool app_is(std::string_view name) const = 0;
  virtual bool title_is(std::string_view title) const = 0;
  // The title starts with `words`, followed by its end or a character other than a-z, 0-9.
  virtual bool title_starts_with(std::string_view words) const = 0;
  virtual bool contains(std::string_view text) const = 0;
};

// Adds, in catalogue order, each game whose Epic rule the record meets.
void add_epic_games(const EpicRecord& record, GameIdList& found);

// True when `text` starts with `words` followed by its end or a character other than a-z, 0-9.
bool starts_with_words(std::string_view text, std::string_view words);

}  // namespace zephion::scanners
