#include "platform/registry_file.h"

#include <cstdint>
#include <vector>

#include "platform/utf8_text.h"

namespace zephion::platform {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Picks the length by the size of `cp`: 0xE9 takes the two-byte branch and gives C3 A9, 0x20AC the
// three-byte one and gives E2 82 AC. Surrogates are not filtered here; Utf16Sink keeps them out.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Wine writes text outside printable ASCII as escaped UTF-16 code units; a lone surrogate
// becomes U+FFFD.
class Utf16Sink {
 public:
  explicit Utf16Sink(std::string& out) : out_(out) {}
  void unit(uint32_t u) {
    if (u >= 0xDC00 && u <= 0xDFFF && high_) {
      // Each half carries ten bits: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      append_utf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
      high_ = 0;
      return;
    }
    // A held high half not followed by its low half is written as U+FFFD first, so output order
    // matches input order.
    flush();
    if (u >= 0xD800 && u <= 0xDBFF) {
      high_ = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      append_utf8(out_, 0xFFFD);
    } else {
      append_utf8(out_, u);
    }
  }
  void byte(char c) {
    flush();
    out_ += c;
  }
  void flush() {
    if (high_) append_utf8(out_, 0xFFFD);
    high_ = 0;
  }

 private:
  std::string& out_;
  // The high surrogate waiting for its partner; 0 means none, which no real one can equal.
  uint32_t high_ = 0;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes escaped text from `text[pos]` up to an unescaped `end`, `pos` left after it;
// nullopt when `end` never comes. Without `end`, decodes the rest of the text.
std::optional<std::string> unescape(std::string_view text, size_t& pos, std::optional<char> end) {
  std::string out;
  Utf16Sink sink(out);
  while (pos < text.size()) {
    char c = text[pos++];
    // An escaped quote never gets here as `c`, because the backslash branch consumes the character
    // after it.
    if (end && c == *end) {
      sink.flush();
      return out;
    }
    // A backslash that is the very last character has nothing to escape and is kept as text.
    if (c != '\\' || pos == text.size()) {
      sink.byte(c);
      continue;
    }
    char e = text[pos++];
    switch (e) {
      case 'a':
        sink.unit('\a');
        break;
      case 'b':
        sink.unit('\b');
        break;
      case 'e':
        sink.unit(0x1B);
        break;
      case 'f':
        sink.unit('\f');
        break;
      case 'n':
        sink.unit('\n');
        break;
      case 'r':
        sink.unit('\r');
        break;
      case 't':
        sink.unit('\t');
        break;
      case 'v':
        sink.unit('\v');
        break;
      case 'x': {
        uint32_t u = 0;
        int digits = 0;
        // At most four digits, one UTF-16 unit: "\x00e9s" is U+00E9 followed by a plain "s".
        for (; digits < 4 && pos < text.size() && hex_digit(text[pos]) >= 0; ++digits, ++pos) {
          u = u * 16 + static_cast<uint32_t>(hex_digit(text[pos]));
        }
        if (digits == 0) {
          sink.byte('x');
        } else {
          sink.unit(u);
        }
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t u = static_cast<uint32_t>(e - '0');
          // Up to three octal digits, the first already in `e`: "\1012" is 0101 ("A") and then
          // "2".
          for (int digits = 1;
               digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7';
               ++digits, ++pos) {
            u = u * 8 + static_cast<uint32_t>(text[pos] - '0');
          }
          sink.unit(u);
        } else {
          sink.byte(e);  // "\\" and "\"" among them
        }
    }
  }
  if (end) return std::nullopt;
  sink.flush();
  return out;
}

// Whether "[Software\\Valve\\Steam] 1700000000" names `key` ("Software\Valve\Steam").
// A file holds tens of thousands of keys: most differ within their first characters, so the
// header is compared as it is read, and fully decoded only when it holds other escapes.
bool section_is(std::string_view line, std::string_view key) {
  // The last bracket ends the name, so a name may itself hold "]"; the number after it is ignored.
  size_t close = line.rfind(']');
  if (close == std::string_view::npos || close == 0) return false;
  std::string_view inner = line.substr(1, close - 1);
  size_t j = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '\\') {
      if (i + 1 < inner.size() && inner[i + 1] == '\\') {
        // Skips the second backslash of a pair; `c` is still one backslash and is compared as such
        // with `key`.
        ++i;
      } else {
        size_t pos = 0;
        auto decoded = unescape(inner, pos, std::nullopt);
        return decoded && equal_ignoring_ascii_case(*decoded, key);
      }
    }
    if (j == key.size() || ascii_lower(c) != ascii_lower(key[j])) return false;
    ++j;
  }
  // A header that is only a parent of `key` runs out early and must not match.
  return j == key.size();
}

}  // namespace

namespace {

std::optional<std::string> first_registry_string(std::string_view reg_text,
                                                 const std::vector<std::string_view>& wanted,
                                                 std::string_view name, bool skip_empty) {
  std::vector<std::optional<std::string>> found(wanted.size());
  std::size_t in_key = wanted.size();  // none
  size_t start = 0;
  while (start < reg_text.size()) {
    if (in_key == wanted.size()) {
      // Outside the keys only section headers matter: jump from '[' to '[' (a few lines
      // apart) instead of walking every line of a file of megabytes.
      size_t open = reg_text.find('[', start);
      while (open != std::string_view::npos && open > 0 && reg_text[open - 1] != '\n') {
        open = reg_text.find('[', open + 1);
      }
      if (open == std::string_view::npos) break;
      start = open;
    }
    size_t nl = reg_text.find('\n', start);
    if (nl == std::string_view::npos) nl = reg_text.size();
    std::string_view line = reg_text.substr(start, nl - start);
    start = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '[') {
      in_key = wanted.size();
      for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (section_is(line, wanted[k])) {
          in_key = k;
          break;
        }
      }
      continue;
    }
    if (in_key == wanted.size() || found[in_key] || line[0] != '"') continue;
    size_t pos = 1;
    auto value_name = unescape(line, pos, '"');
    if (!value_name || !equal_ignoring_ascii_case(*value_name, name)) continue;
    // Only a plain string: ="text"; str(2):, hex: and dword: values are not text here.
    if (line.substr(pos, 2) != "=\"") continue;
    pos += 2;
    if (auto value = unescape(line, pos, '"'); value && !(skip_empty && value->empty())) {
      if (in_key == 0) return value;  // nothing comes before the first key
      found[in_key] = std::move(value);
    }
  }
  for (auto& value : found) {
    if (value) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> registry_string(std::string_view reg_text, std::string_view key,
                                           std::string_view name) {
  return first_registry_string(reg_text, {key}, name, false);
}

std::optional<std::string> registry_string(std::string_view reg_text,
                                           std::initializer_list<std::string_view> keys,
                                           std::string_view name) {
  return first_registry_string(reg_text, std::vector<std::string_view>(keys), name, true);
}

}  // namespace zephion::platform
