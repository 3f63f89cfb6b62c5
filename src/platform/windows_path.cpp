/*
 * Splits, joins and compares Windows-style paths purely as text, without asking the file system.
 * Comparison goes through path_key, which rewrites a path as its root plus its cleaned components;
 * parse_path uses the same splitter but sorts paths by kind of root. ".." stays an ordinary
 * component throughout.
 */
#include "platform/windows_path.h"

namespace zephion::platform {
namespace {

// Gives views into `rest`, not copies. "a//b/./c\" yields a, b and c.
std::vector<std::string_view> split_components(std::string_view rest) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // The extra step at i == size closes the last piece, which has no separator after it.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || is_path_separator(rest[i])) {
      std::string_view piece = rest.substr(start, i - start);
      if (!piece.empty() && piece != ".") out.push_back(piece);
      start = i + 1;
    }
  }
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The prefix that decides what a path is rooted at ("C:", "C:\", "\", or nothing).
std::string_view root_text(std::string_view path) {
  // "C:\x" gives 3 characters, "C:x" gives 2, "\x" gives 1 and "x" gives 0.
  size_t n = 0;
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') n = 2;
  if (n < path.size() && is_path_separator(path[n])) ++n;
  return path.substr(0, n);
}

}  // namespace

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !is_path_separator(out.back())) out += '\\';
  out += name;
  return out;
}

// The separator that belongs to the root is kept in addition to the one before each component. So
// "C:/Games/" gives "C:\\Games" and "C:Games" gives "C:\Games", which keeps rooted and
// drive-relative paths apart.
std::string path_key(std::string_view path) {
  std::string_view root = root_text(path);
  std::string key(root);
  if (!key.empty() && is_path_separator(key.back())) key.back() = '\\';
  // Components hold no separator, and none is empty, so the joined text is unambiguous.
  for (std::string_view component : split_components(path.substr(root.size()))) {
    key += '\\';
    key += component;
  }
  return key;
}

bool same_path(std::string_view a, std::string_view b) { return path_key(a) == path_key(b); }

std::string_view path_file_name(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !is_path_separator(path[i - 1])) --i;
  return path.substr(i);
}

ParsedPath parse_path(std::string_view path) {
  ParsedPath parsed;
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
    parsed.root = ParsedPath::Root::kDrive;
    char letter = path[0];
    // The character is known to be an ASCII letter, so being at or above 'a' means lower case.
    parsed.drive = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
    // The separator after the colon leaves no trace here: "C:x" and "C:\x" parse alike.
    parsed.components = split_components(path.substr(2));
  } else if (!path.empty() && path[0] == '/') {
    parsed.root = ParsedPath::Root::kNative;
    parsed.components = split_components(path);
  }
  return parsed;
}

}  // namespace zephion::platform
