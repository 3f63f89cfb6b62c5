// The Unicode helpers over the Windows API (there is no GLib on Windows).

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/utf8_repair.h"
#include "platform/utf8_text.h"
#include "platform/windows/wide_text.h"

namespace zephion::platform {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The system decoder puts U+FFFD in place of invalid bytes (only for case mapping, whose
// input is made valid first).
std::wstring widen_lossy(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int in = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), in, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), in, out.data(), n);
  return out;
}

// The system lower-cases every capital sigma to the medial form; at the end of a word
// Unicode asks for the final one (U+03C2), as GLib gives on Linux.
void apply_final_sigma(std::wstring& text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] != L'\u03c3') continue;
    const bool after_letter = IsCharAlphaW(text[i - 1]);
    const bool before_letter = i + 1 < text.size() && IsCharAlphaW(text[i + 1]);
    if (after_letter && !before_letter) text[i] = L'\u03c2';
  }
}

std::string map_case(std::string_view text, DWORD flags) {
  std::wstring wide = widen_lossy(lossy_utf8(text));
  if (wide.empty()) return {};
  const int in = static_cast<int>(wide.size());
  const int n =
      LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), in, nullptr, 0, nullptr, nullptr, 0);
  if (n <= 0) return windows::narrow(wide);
  std::wstring mapped(static_cast<size_t>(n), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), in, mapped.data(), n, nullptr, nullptr,
                0);
  if ((flags & LCMAP_LINGUISTIC_CASING) != 0) apply_final_sigma(mapped);
  return windows::narrow(mapped);
}

bool is_white_space(wchar_t c) {
  // The White_Space property of the Unicode Character Database (all in the BMP).
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the UTF-8 sequence a lead byte starts (0 for a continuation or invalid byte).
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The one character `piece` holds if it is exactly one valid BMP character.
bool single_white_space(std::string_view piece) {
  auto wide = windows::widen(piece);
  return wide && wide->size() == 1 && is_white_space((*wide)[0]);
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  if (is_ascii(text)) return true;
  return windows::widen(text).has_value();
}

std::string to_valid_utf8(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  if (windows::widen(text)) return std::string(text);
  return lossy_utf8(text);
}

std::string unicode_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  return map_case(text, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING);
}

// Names compare as NTFS compares them: by the system's simple case mapping.
std::string unicode_casefold(std::string_view text) { return map_case(text, LCMAP_LOWERCASE); }

namespace {

// Bytes from the start while each character's being white space equals `space`.
// An invalid byte ends a run of white space and belongs to a run of other text.
size_t leading_run(std::string_view text, bool space) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t len = sequence_length(static_cast<unsigned char>(text[at]));
    const bool whole = len != 0 && at + len <= text.size();
    const bool is_space = whole && single_white_space(text.substr(at, len));
    if (is_space != space) break;
    at += (whole && windows::widen(text.substr(at, len))) ? len : 1;
  }
  return at;
}

}  // namespace

size_t leading_unicode_space(std::string_view text) { return leading_run(text, true); }

size_t leading_non_space(std::string_view text) { return leading_run(text, false); }

std::string_view trim_unicode_space(std::string_view text) {
  const size_t begin = leading_unicode_space(text);
  size_t end = text.size();
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (!single_white_space(text.substr(start, end - start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace zephion::platform
