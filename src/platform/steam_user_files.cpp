/*
 * Picks facts out of two of Steam's KeyValues texts and turns an account id into its folder name.
 * KeyValuesReader cuts a text into tokens, for_each_pair keeps track of the open blocks, and the
 * lambdas passed to it select pairs by depth and enclosing keys. Malformed text raises no error:
 * the walk stops there and what was gathered before still counts. Tokens and paths are views into
 * the caller's text, so results are copied into std::string.
 */
#include "platform/steam_user_files.h"

#include <charconv>
#include <vector>

#include "platform/utf8_text.h"

namespace zephion::platform {
namespace {

// Deeper than any Steam file nests; a hostile file stops being read there.
constexpr std::size_t kMaxDepth = 32;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Steam's KeyValues text: "key" "value" pairs and "key" { ... } blocks, // comments, and
// conditions in brackets ([$WIN32]) after a token, which are skipped.
class KeyValuesReader {
 public:
  explicit KeyValuesReader(std::string_view text) : text_(text) {}

  enum class Kind { kString, kOpen, kClose, kEnd };
  struct Token {
    Kind kind;
    std::string_view text;
  };

  Token next() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (is_space(c)) {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        size_t nl = text_.find('\n', pos_);
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
      } else if (c == '[') {
        size_t close = text_.find(']', pos_);
        pos_ = close == std::string_view::npos ? text_.size() : close + 1;
      } else {
        break;
      }
    }
    if (pos_ >= text_.size()) return {Kind::kEnd, {}};
    char c = text_[pos_];
    if (c == '{') return ++pos_, Token{Kind::kOpen, {}};
    if (c == '}') return ++pos_, Token{Kind::kClose, {}};
    if (c == '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // The escapes stay in the token as written.
      size_t start = ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
      // With no closing quote, or a backslash as the last character, pos_ is at or past the end;
      // the token then runs to the end of the text.
      size_t end = pos_ < text_.size() ? pos_ : text_.size();
      pos_ = end + 1;
      return {Kind::kString, text_.substr(start, end - start)};
    }
    size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '{' &&
           text_[pos_] != '}' && text_[pos_] != '"') {
      ++pos_;
    }
    return {Kind::kString, text_.substr(start, pos_ - start)};
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Calls fn(path, key, value) for every pair, `path` being the keys of the enclosing blocks.
template <typename Fn>
void for_each_pair(std::string_view text, Fn&& fn) {
  // For "users" { "7656" { "MostRecent" "1" } } the path grows to users, 7656, and fn gets that
  // path with MostRecent and 1. A key is pushed only when its block opens, and the closing brace
  // pops it.
  KeyValuesReader reader(text);
  std::vector<std::string_view> path;
  while (true) {
    auto token = reader.next();
    if (token.kind == KeyValuesReader::Kind::kEnd) return;
    if (token.kind == KeyValuesReader::Kind::kClose) {
      if (path.empty()) return;  // more closing than opening: the rest is not trusted
      path.pop_back();
      continue;
    }
    if (token.kind == KeyValuesReader::Kind::kOpen) return;  // a block without a key
    auto value = reader.next();
    if (value.kind == KeyValuesReader::Kind::kOpen) {
      if (path.size() >= kMaxDepth) return;
      path.push_back(token.text);
    } else if (value.kind == KeyValuesReader::Kind::kString) {
      fn(path, token.text, value.text);
    } else {
      return;
    }
  }
}

// Whole-string, non-negative decimals only: "12" gives 12, while "", "12x", "-3" and numbers too
// large for 64 bits give nullopt.
std::optional<std::int64_t> to_int(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

bool path_is(const std::vector<std::string_view>& path,
             std::initializer_list<std::string_view> keys) {
  if (path.size() != keys.size()) return false;
  size_t i = 0;
  for (auto key : keys) {
    if (!equal_ignoring_ascii_case(path[i++], key)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> most_recent_steam_user(std::string_view loginusers_text) {
  std::optional<std::string> marked;
  std::optional<std::string> latest;
  std::int64_t latest_time = -1;
  for_each_pair(loginusers_text, [&](const std::vector<std::string_view>& path,
                                     std::string_view key, std::string_view value) {
    // Only pairs directly inside users/<number> count; deeper blocks have a longer path.
    if (path.size() != 2 || !equal_ignoring_ascii_case(path[0], "users") || !to_int(path[1]))
      return;
    if (equal_ignoring_ascii_case(key, "MostRecent") && value == "1" && !marked)
      marked = std::string(path[1]);
    if (equal_ignoring_ascii_case(key, "Timestamp")) {
      auto time = to_int(value);
      // Strictly greater, so the first of two equal times wins; starting from -1 lets a time of 0
      // count.
      if (time && *time > latest_time) {
        latest_time = *time;
        latest = std::string(path[1]);
      }
    }
  });
  return marked ? marked : latest;
}

std::optional<std::string> steam_account_folder(std::string_view steam_id64) {
  // The individual-account base: the low 32 bits are the account number.
  constexpr std::int64_t kIndividualBase = 76561197960265728;
  auto id = to_int(steam_id64);
  // An id one above the base gives "1"; the base itself and account numbers over 32 bits are
  // refused.
  if (!id || *id <= kIndividualBase || *id - kIndividualBase > 0xFFFFFFFFLL) return std::nullopt;
  return std::to_string(*id - kIndividualBase);
}

std::map<std::string, SteamAppPlaytime> steam_app_playtimes(std::string_view localconfig_text,
                                                            const std::set<std::string>& app_ids) {
  std::map<std::string, SteamAppPlaytime> out;
  for_each_pair(localconfig_text, [&](const std::vector<std::string_view>& path,
                                      std::string_view key, std::string_view value) {
    if (path.size() != 6) return;
    std::string app(path[5]);
    // The app id is looked up first, so the five enclosing keys are copied and compared just for
    // wanted apps.
    if (app_ids.count(app) == 0 ||
        !path_is({path.begin(), path.begin() + 5},
                 {"UserLocalConfigStore", "Software", "Valve", "Steam", "apps"})) {
      return;
    }
    if (equal_ignoring_ascii_case(key, "Playtime")) {
      if (auto minutes = to_int(value)) out[app].minutes = *minutes;
    } else if (equal_ignoring_ascii_case(key, "LastPlayed")) {
      // A LastPlayed of 0 leaves last_played empty. An app gets an entry only once one of its two
      // values is accepted, so minutes may be 0 for lack of a Playtime.
      if (auto time = to_int(value); time && *time > 0) out[app].last_played = *time;
    }
  });
  return out;
}

}  // namespace zephion::platform
