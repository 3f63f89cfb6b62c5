#pragma once
// Unicode text helpers over UTF-8 byte strings (GLib underneath, the system on Windows).

#include <cstddef>
#include <string>
#include <string_view>

namespace zephion::platform {

// True when `a` and `b` are the same bytes, the case of ASCII letters aside: keys and names
// that launchers compare that way.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// True when the bytes are valid UTF-8 (NUL bytes allowed).
bool is_valid_utf8(std::string_view text);

// The text with each invalid UTF-8 sequence (each maximal ill-formed subpart) replaced by one
// U+FFFD, as standard lossy decoding does. NUL bytes are kept.
std::string to_valid_utf8(std::string_view text);

// Full Unicode lower-casing (not only A-Z). Invalid input is made valid first.
std::string unicode_lower(std::string_view text);

// Unicode case folding, for case-insensitive comparison of names.
std::string unicode_casefold(std::string_view text);

// The text without Unicode white space (the White_Space property) at either end.
std::string_view trim_unicode_space(std::string_view text);

// Bytes of Unicode white space at the start of the text.
size_t leading_unicode_space(std::string_view text);

// Bytes before the first Unicode white space (the whole text when there is none).
size_t leading_non_space(std::string_view text);

}  // namespace zephion::platform
