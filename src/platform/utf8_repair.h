#pragma once
// The standard lossy UTF-8 decoding, the same on every system (Windows' own decoder and
// GLib's replace a different number of bytes).

#include <string>
#include <string_view>

namespace zephion::platform {

// Each maximal ill-formed subpart becomes one U+FFFD (a cut-off three-byte sequence is one
// replacement, not three). NUL bytes stay.
std::string lossy_utf8(std::string_view text);

}  // namespace zephion::platform
