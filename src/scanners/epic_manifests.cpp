/*
 * Finds Epic games in two passes over one file system, both feeding one id list. The first puts
 * the lower-cased text of the launcher's manifests to the catalogue's Epic rules, within a count
 * and a byte bound. The second probes the rules' folders on the scan drives, so a game known from
 * both keeps its manifest place.
 */
#include <algorithm>

#include "catalogue/game_table.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "scanners/epic_rules.h"
#include "scanners/game_id_list.h"
#include "scanners/launcher_checks.h"

namespace zephion::scanners {
namespace {

// A manifest is searched as lower-cased text: a member is `"key": "value"` with exactly one
// blank, as the launcher writes it.
class ManifestRecord : public EpicRecord {
 public:
  explicit ManifestRecord(const std::string& text) : lower_(platform::unicode_lower(text)) {}

  bool app_is(std::string_view name) const override {
    // The closing quote makes this a whole-value match: "abc" does not meet a manifest that says
    // "abcd".
    return contains("\"appname\": \"" + std::string(name) + '"');
  }
  bool title_is(std::string_view title) const override {
    return contains("\"displayname\": \"" + std::string(title) + '"');
  }
  bool title_starts_with(std::string_view words) const override {
    const std::string key = "\"displayname\": \"";
    // A failed match resumes one byte on, so a later displayname in the same text still gets its
    // turn.
    for (size_t at = lower_.find(key); at != std::string::npos; at = lower_.find(key, at + 1)) {
      if (starts_with_words(std::string_view(lower_).substr(at + key.size()), words)) return true;
    }
    return false;
  }
  bool contains(std::string_view text) const override {
    return lower_.find(text) != std::string::npos;
  }

 private:
  std::string lower_;
};

}  // namespace

bool has_item_extension(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  // A dot at index 0 is no extension: ".item" fails, "a.item" passes. Letter case counts, so
  // "a.ITEM" fails too.
  if (dot == std::string_view::npos || dot == 0) return false;
  return file_name.substr(dot + 1) == "item";
}

std::vector<std::string> find_epic_games(platform::FileSystem& fs) {
  GameIdList found;
  const std::string manifests = "C:\\ProgramData\\Epic\\EpicGamesLauncher\\Data\\Manifests";
  if (auto entries = fs.list(manifests)) {
    size_t tried = 0;
    size_t budget = kMaxEpicManifestBytes;
    for (const auto& name : *entries) {
      if (!has_item_extension(name)) continue;
      if (tried == kMaxEpicManifests || budget == 0) break;
      // Counted before the read, so unreadable manifests use up the count but no bytes.
      ++tried;
      auto text = fs.read_text(platform::join_path(manifests, name),
                               std::min(budget, platform::kMaxTextFileBytes));
      if (!text) continue;
      // Unsigned subtraction: it relies on read_text returning no more than the limit passed
      // above.
      budget -= text->size();
      add_epic_games(ManifestRecord(*text), found);
    }
  }
  for (const auto& game : catalogue::games()) {
    for (std::string_view drive : kScanDrives) {
      const bool present =
          std::any_of(game.epic.drive_folders.begin(), game.epic.drive_folders.end(),
                      [&](std::string_view folder) {
                        return fs.present(std::string(drive) + std::string(folder));
                      });
      if (present) found.add(std::string(game.id));
    }
  }
  return found.take();
}

}  // namespace zephion::scanners
