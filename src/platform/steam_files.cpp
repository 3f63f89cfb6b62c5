#include "platform/steam_files.h"

#include "platform/utf8_text.h"

namespace zephion::platform {
namespace {

// Builds a fresh string: in-place std::string::replace trips GCC 12's -Wrestrict at -O2.
std::string undouble_backslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

// Calls `fn` with each line, "\r\n" or "\n" ended, trimmed of Unicode white space.
template <typename Fn>
void for_each_trimmed_line(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(trim_unicode_space(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

// The pieces between double quotes, the text before the first one included:
// "\"path\"\t\"D:\"" -> "", "path", "\t", "D:", "".
std::vector<std::string_view> quoted_pieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  size_t p = 0;
  while (true) {
    size_t q = line.find('"', p);
    pieces.push_back(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
    if (q == std::string_view::npos) break;
    p = q + 1;
  }
  return pieces;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool all_blank(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> library_folder_lines(std::string_view vdf_text) {
  std::vector<std::string> folders;
  std::vector<std::string> numbered;
  bool path_lines = false;
  for_each_trimmed_line(vdf_text, [&](std::string_view line) {
    if (line.empty() || line[0] != '"') return;
    if (line.substr(0, 6) == "\"path\"") {
      path_lines = true;
      auto pieces = quoted_pieces(line);
      if (pieces.size() >= 4) folders.push_back(undouble_backslashes(pieces[3]));
      return;
    }
    // "1"<blanks>"D:\\SteamLibrary": a key of digits, then a quoted value on the same line.
    auto pieces = quoted_pieces(line);
    if (pieces.size() >= 5 && all_digits(pieces[1]) && all_blank(pieces[2]) && !pieces[3].empty()) {
      numbered.push_back(undouble_backslashes(pieces[3]));
    }
  });
  // Today's files hold numbered keys too ("apps" maps app ids to sizes); they name folders
  // only in a file without "path" lines.
  return path_lines ? folders : numbered;
}

std::optional<unsigned long long> manifest_state_flags(std::string_view acf_text) {
  std::optional<unsigned long long> flags;
  bool seen = false;
  for_each_trimmed_line(acf_text, [&](std::string_view line) {
    if (seen || line.substr(0, 12) != "\"StateFlags\"") return;
    seen = true;
    auto pieces = quoted_pieces(line);
    // At most 19 digits, so the value cannot overflow.
    if (pieces.size() >= 5 && all_blank(pieces[2]) && all_digits(pieces[3]) &&
        pieces[3].size() <= 19) {
      unsigned long long value = 0;
      for (char c : pieces[3]) value = value * 10 + static_cast<unsigned>(c - '0');
      flags = value;
    }
  });
  return flags;
}

}  // namespace zephion::platform
