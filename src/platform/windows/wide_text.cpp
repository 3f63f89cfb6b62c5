/*
 * Converts text between UTF-8 and UTF-16 in two passes: one system call measures the output, a
 * second fills a string of exactly that length. Decoding reports bad input as nullopt, while
 * encoding reports failure as an empty string.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace zephion::platform::windows {

std::optional<std::wstring> widen(std::string_view text) {
  // The system call returns 0 for a zero length, which would otherwise look like invalid text.
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) return std::nullopt;
  const int in = static_cast<int>(text.size());
  // With MB_ERR_INVALID_CHARS a malformed sequence makes the result 0 instead of being replaced.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), in, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), in, out.data(), n);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int in = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), in, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), in, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace zephion::platform::windows
