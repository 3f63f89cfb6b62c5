#include "platform/utf8_text.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "platform/utf8_repair.h"

namespace zephion::platform {
namespace {

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<gchar, GFreeDeleter>;

// Block by block without an early exit inside a block, so the compiler can use wide
// registers: registry files of several MiB are checked on every scan.
bool is_ascii(std::string_view text) {
  constexpr size_t kBlock = 64;
  size_t i = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    unsigned char any = 0;
    for (size_t k = 0; k < kBlock; ++k) any |= static_cast<unsigned char>(text[i + k]);
    if (any & 0x80) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) & 0x80) return false;
  }
  return true;
}

// GLib treats NUL as a terminator (or as invalid), so text is handled in the pieces
// between NUL bytes and the NULs are kept as they are.
template <typename PieceFn>
std::string map_nul_pieces(std::string_view text, PieceFn fn) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    size_t nul = text.find('\0', start);
    std::string_view piece = text.substr(start, nul == std::string_view::npos ? nul : nul - start);
    out += fn(piece);
    if (nul == std::string_view::npos) break;
    out += '\0';
    start = nul + 1;
  }
  return out;
}

std::string make_valid_piece(std::string_view piece) {
  if (piece.empty()) return {};
  if (g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr)) {
    return std::string(piece);
  }
  return lossy_utf8(piece);
}

// One piece through a GLib case mapping, made valid first.
template <gchar* (*Convert)(const gchar*, gssize)>
std::string convert_piece(std::string_view piece) {
  std::string valid = make_valid_piece(piece);
  if (valid.empty()) return valid;
  GString_ converted(Convert(valid.data(), static_cast<gssize>(valid.size())));
  return converted ? std::string(converted.get()) : std::string();
}

bool is_white_space(gunichar c) {
  // The White_Space property of the Unicode Character Database.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  if (is_ascii(text)) return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nul = text.find('\0', start);
    size_t end = nul == std::string_view::npos ? text.size() : nul;
    if (end > start &&
        !g_utf8_validate(text.data() + start, static_cast<gssize>(end - start), nullptr)) {
      return false;
    }
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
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
  return map_nul_pieces(text, convert_piece<g_utf8_strdown>);
}

std::string unicode_casefold(std::string_view text) {
  return map_nul_pieces(text, convert_piece<g_utf8_casefold>);
}

namespace {

// Bytes from the start while each character's being white space equals `space`.
// An invalid byte ends a run of white space and belongs to a run of other text.
size_t leading_run(std::string_view text, bool space) {
  size_t at = 0;
  while (at < text.size()) {
    const char* p = text.data() + at;
    gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(text.size() - at));
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    if ((valid && is_white_space(c)) != space) break;
    at = valid ? static_cast<size_t>(g_utf8_next_char(p) - text.data()) : at + 1;
  }
  return at;
}

}  // namespace

size_t leading_unicode_space(std::string_view text) { return leading_run(text, true); }

size_t leading_non_space(std::string_view text) { return leading_run(text, false); }

std::string_view trim_unicode_space(std::string_view text) {
  const size_t begin = leading_unicode_space(text);
  // Back: step to the start of the last character and test it.
  size_t end = text.size();
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    gunichar c = g_utf8_get_char_validated(text.data() + start, static_cast<gssize>(end - start));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !is_white_space(c)) {
      break;
    }
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace zephion::platform
